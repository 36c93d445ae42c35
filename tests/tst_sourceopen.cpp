/*
 * Opens files through openSampleSource and checks which kind of source comes back, then reads from
 * sources in the two ways used elsewhere: copySamples for text and SourceChunks for overlapping
 * blocks. A mapped text file can come with an index job, and until that job has run, the samples
 * past the ready part are pending. Some tests run the job on their own thread to get a complete
 * source; others leave it alone on purpose to see how readers stop at the pending part. Reference
 * values come from the loader or from the source's single values.
 */
#include "characterindex.h"
#include "mappedbytesource.h"
#include "mappedfile.h"
#include "mappedtextsource.h"
#include "memorysamplesource.h"
#include "sampleload.h"
#include "sourcechunks.h"
#include "sourcecopy.h"
#include "sourceopen.h"
#include "testsupport.h"
#include "textindexjob.h"

#include <QtTest>

#include <vector>

// Opening a file as a sample source (in memory or mapped by its size), and
// what Copy and Find read from one.
class TestSourceOpen : public QObject
{
    Q_OBJECT

private slots:
    void inMemoryRule_data();
    void inMemoryRule();
    void threshold_data();
    void threshold();
    void textOpensWithFirstScreen();
    void missingFile();
    void copy_data();
    void copy();
    void copyRefusedOrShort();
    void chunks_data();
    void chunks();
    void chunksStopAtPending();
};

namespace {

// Builds whole lines of 45 bits and a line end, 47 bytes each, so the result can be a little
// longer than asked: 30000 gives 639 lines, or 30033 bytes. The seed changes with the line, so
// misplaced lines do not compare equal by repetition.
QByteArray crlfLines(int size, quint32 seed)
{
    QByteArray text;
    for (quint32 line = 0; text.size() < size; ++line)
        text += randomBits(45, seed + line) + "\r\n";
    return text;
}

// Keeps only what the read returned, so samples still pending at the end make the result shorter
// than sampleCount.
std::vector<quint8> readAll(const SampleSource &source)
{
    std::vector<quint8> out(size_t(source.sampleCount()));
    out.resize(size_t(source.read(0, source.sampleCount(), out.data())));
    return out;
}

// Runs the job to its end on the calling thread, with no callback, so the snapshot returned has
// nothing pending and the caller need not wait.
SampleSnapshot indexedText(const QString &path, int bits)
{
    TextIndexJob job(std::make_shared<const MappedFile>(path), bits, 0);
    job.run({});
    return job.snapshot();
}

} // namespace

void TestSourceOpen::inMemoryRule_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("threshold");
    QTest::addColumn<bool>("inMemory");

    const int text = int(InputMode::Text);
    const int msb = int(InputMode::BytesMsbFirst);
    QTest::newRow("below") << qint64(999) << text << 1 << qint64(1000) << true;
    QTest::newRow("at") << qint64(1000) << text << 1 << qint64(1000) << true;
    QTest::newRow("above") << qint64(1001) << text << 1 << qint64(1000) << false;
    // Even a threshold of 0 includes a file of exactly that size, so an empty file goes to memory.
    QTest::newRow("threshold 0, empty file") << qint64(0) << msb << 8 << qint64(0) << true;
    // A load holds fewer than 2^31 samples: a byte file of 256 MiB at
    // "Bit:" 1 has 2^31 and opens mapped whatever the threshold.
    QTest::newRow("more samples than a load holds") << (qint64(256) << 20) << msb << 1 << (qint64(1) << 40) << false;
    // Two bits per sample halve the count to 2^30, which one load can hold again.
    QTest::newRow("the same at Bit 2") << (qint64(256) << 20) << msb << 2 << (qint64(1) << 40) << true;
    QTest::newRow("default threshold, large")
        << defaultMemoryThreshold + 1 << text << 8 << defaultMemoryThreshold << false;
}

void TestSourceOpen::inMemoryRule()
{
    QFETCH(qint64, size);
    QFETCH(int, mode);
    QFETCH(int, bits);
    QFETCH(qint64, threshold);
    QTEST(opensInMemory(size, InputMode(mode), bits, 0, threshold), "inMemory");
}

void TestSourceOpen::threshold_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<qint64>("threshold");
    QTest::addColumn<bool>("mapped");

    for (const InputMode mode : {InputMode::Text, InputMode::BytesMsbFirst, InputMode::BytesLsbFirst}) {
        const int m = int(mode);
        // The files written by the test are about 30000 bytes, between the two thresholds, so the
        // threshold alone decides how they open.
        QTest::addRow("%s, in memory", qPrintable(inputModeName(mode))) << m << qint64(100000) << false;
        QTest::addRow("%s, mapped", qPrintable(inputModeName(mode))) << m << qint64(100) << true;
    }
}

void TestSourceOpen::threshold()
{
    QFETCH(int, mode);
    QFETCH(qint64, threshold);
    QFETCH(bool, mapped);

    QTemporaryDir dir;
    const QByteArray content = InputMode(mode) == InputMode::Text ? crlfLines(30000, 3) : randomBytes(30000, 3);
    const QString path = writeFile(dir, QStringLiteral("file"), content);
    const int bits = 3;
    // Eleven samples of 3 bits skip 33 bits, so in a byte file the first sample begins inside a
    // byte.
    const qint64 start = 11;

    OpenedSource opened = openSampleSource(path, InputMode(mode), bits, start, threshold);
    QCOMPARE(opened.status, LoadStatus::Loaded);
    QCOMPARE(opened.mapped, mapped);
    QCOMPARE(opened.fileSize, qint64(content.size()));
    QVERIFY(opened.source);
    // The cast gives null exactly when the source is not the in-memory kind, which ties the mapped
    // flag to the real type of the object.
    QCOMPARE(dynamic_cast<const MemorySampleSource *>(opened.source.get()) == nullptr, mapped);
    if (opened.indexJob) {
        QVERIFY(mapped);
        // The source from opening may be ready only in part, so the job is completed and its
        // snapshot put in place before the samples are compared.
        opened.indexJob->run({});
        opened.source = opened.indexJob->snapshot();
    }
    // Either way the same samples: the in-memory ones are today's load.
    SampleVector loaded;
    QCOMPARE(loadSampleFile(path, bits, start, loaded, nullptr, InputMode(mode)), LoadStatus::Loaded);
    const std::vector<quint8> samples = readAll(*opened.source);
    // Keeps the loop below from passing on an empty or badly shortened source. The text file is
    // the smaller case: 29394 characters without returns make 9798 samples, less the 11 skipped.
    QVERIFY(samples.size() > 9000);
    QVERIFY(qint64(samples.size()) <= qint64(loaded.size()));
    for (size_t i = 0; i < samples.size(); ++i)
        QCOMPARE(samples[i], loaded.at(int(i)));
}

void TestSourceOpen::textOpensWithFirstScreen()
{
    // Returns from the start, more than the opening scan: the first
    // megabytes are ready at once, the rest waits for the job.
    QTemporaryDir dir;
    const QByteArray content = crlfLines(12 << 20, 4);
    const QString path = writeFile(dir, QStringLiteral("crlf.txt"), content);
    const OpenedSource opened = openSampleSource(path, InputMode::Text, 1, 0, 0);
    QVERIFY(opened.mapped);
    QVERIFY(opened.indexJob);
    // 380000 samples must be readable straight after opening, before the index job has done
    // anything.
    const qint64 screen = 200 * 1900;
    QVERIFY(opened.source->readySamples() >= screen);
    QVERIFY(opened.source->readySamples() < opened.source->sampleCount());
    QCOMPARE(opened.source->valueAt(opened.source->sampleCount() - 1), -1);
    // Plain text is ready to its end once the job has looked.
    const QString plain = writeFile(dir, QStringLiteral("plain.txt"), randomBits(5 << 20, 5));
    const OpenedSource plainOpened = openSampleSource(plain, InputMode::Text, 8, 0, 0);
    QVERIFY(plainOpened.indexJob);
    // Without returns to drop, the count is exact from the start: 5 MiB at 8 characters per sample
    // are 655360 samples. Running the job changes only how many of them are ready.
    QCOMPARE(plainOpened.source->sampleCount(), qint64(5 << 20) / 8);
    QVERIFY(plainOpened.indexJob->run({}));
    QCOMPARE(plainOpened.indexJob->snapshot()->readySamples(), qint64(5 << 20) / 8);
}

void TestSourceOpen::missingFile()
{
    QTemporaryDir dir;
    // The two thresholds cover the mapped and the in-memory way of opening, and both must report
    // the same failure. A folder given in place of a file yields no source either.
    for (const qint64 threshold : {qint64(0), defaultMemoryThreshold}) {
        const OpenedSource opened =
            openSampleSource(dir.filePath(QStringLiteral("none")), InputMode::BytesMsbFirst, 1, 0, threshold);
        QCOMPARE(opened.status, LoadStatus::NotOpened);
        QVERIFY(!opened.source);
        QVERIFY(!openSampleSource(dir.path(), InputMode::Text, 1, 0, threshold).source);
    }
}

void TestSourceOpen::copy_data()
{
    QTest::addColumn<bool>("text");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("count");

    for (const bool text : {false, true}) {
        for (const int bits : {1, 3, 8}) {
            const char *kind = text ? "text" : "bytes";
            QTest::addRow("%s bit %d, start", kind, bits) << text << bits << qint64(0) << qint64(100);
            // At 8 bits neither file reaches 5003 samples, the byte file having 3750, so for that
            // width this row also starts past the end and copies nothing.
            QTest::addRow("%s bit %d, middle", kind, bits) << text << bits << qint64(5003) << qint64(1234);
            QTest::addRow("%s bit %d, past the end", kind, bits) << text << bits << qint64(9990) << qint64(1000000);
            QTest::addRow("%s bit %d, nothing", kind, bits) << text << bits << qint64(5) << qint64(0);
        }
    }
}

void TestSourceOpen::copy()
{
    QFETCH(bool, text);
    QFETCH(int, bits);
    QFETCH(qint64, first);
    QFETCH(qint64, count);

    QTemporaryDir dir;
    // Text: returns to drop and signs that are no bits, so the characters
    // are not the samples' bits.
    const QByteArray content = text ? QByteArray(crlfLines(30000, 6)).replace("11", "1+") : randomBytes(30000 / 8, 6);
    const QString path = writeFile(dir, QStringLiteral("file"), content);
    const SampleSnapshot source =
        text ? indexedText(path, bits)
             : std::make_shared<const MappedByteSource>(std::make_shared<const MappedFile>(path),
                                                        InputMode::BytesMsbFirst, bits, 0);
    // Samples that really exist in the requested range, and 0 when it starts past the end. The
    // byte file has 10000 samples at 3 bits, so of a million asked from 9990 only 10 remain.
    const qint64 inRange = std::clamp<qint64>(source->sampleCount() - first, 0, count);
    const SourceCopy copy = copySamples(*source, first, count);
    QCOMPARE(copy.result, SourceCopy::Result::Copied);
    // The size is in characters, one for each bit of a sample.
    QCOMPARE(copy.size, inRange * bits);
    QCOMPARE(qint64(copy.text.size()), copy.size);
    if (text) {
        // What today's copy reads for the same samples.
        QFile file;
        QVERIFY(openSampleFile(file, path));
        const LoadPlan plan = planLoad(file.size(), bits, 0);
        std::vector<quint8> samples(size_t(plan.count));
        // Filled by the readSamples call below and then used by readLoadedCharacters to find the
        // characters again, so the load has to come first.
        CharacterIndex index;
        readSamples(file, bits, 0, samples.data(), plan.count, {}, &index);
        QCOMPARE(copy.text, readLoadedCharacters(file, index, 0, first * bits, inRange * bits));
        // A longer copy must contain a plus. Without one, the text could have been rebuilt from
        // sample values and the comparison would not show that the file's own characters were
        // copied.
        QVERIFY(copy.size == 0 || copy.text.contains(QLatin1Char('+')) || inRange < 100);
    } else {
        QString expected;
        for (qint64 i = first; i < first + inRange; ++i) {
            const int value = source->valueAt(i);
            // Writes the highest bit first, so value 5 at 3 bits becomes "101".
            for (int b = bits - 1; b >= 0; --b)
                expected += QLatin1Char('0' + ((value >> b) & 1));
        }
        QCOMPARE(copy.text, expected);
    }
}

void TestSourceOpen::copyRefusedOrShort()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("crlf.txt"), crlfLines(6 << 20, 7));
    // The index job is not run here, so the end of the source stays pending for the last part of
    // the test.
    const OpenedSource opened = openSampleSource(path, InputMode::Text, 2, 0, 0);
    const SampleSource &source = *opened.source;

    // Too large: refused with its size, nothing read.
    const SourceCopy large = copySamples(source, 10, 1000, 1999);
    QCOMPARE(large.result, SourceCopy::Result::TooLarge);
    QCOMPARE(large.size, qint64(2000));
    QVERIFY(large.text.isEmpty());
    QCOMPARE(copySamples(source, 10, 1000, 2000).result, SourceCopy::Result::Copied);

    // Across the samples still pending: what is ready, and said so.
    const qint64 ready = source.readySamples();
    QVERIFY(ready < source.sampleCount());
    // Starts 5 samples before the pending part and asks for 20. The size still tells the 40
    // characters asked for, while the text holds only the 5 ready samples, 10 characters.
    const SourceCopy partial = copySamples(source, ready - 5, 20);
    QCOMPARE(partial.result, SourceCopy::Result::Incomplete);
    QCOMPARE(partial.size, qint64(40));
    QCOMPARE(partial.text.size(), 10);
}

void TestSourceOpen::chunks_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<qint64>("chunk");
    QTest::addColumn<qint64>("overlap");

    QTest::newRow("one chunk") << qint64(0) << qint64(500) << qint64(1000) << qint64(7);
    QTest::newRow("many, no overlap") << qint64(0) << qint64(10000) << qint64(999) << qint64(0);
    QTest::newRow("many, overlap") << qint64(13) << qint64(10000) << qint64(1000) << qint64(15);
    // With 99 of 100 samples repeated, a chunk can end at most one sample after the previous one,
    // the slowest advance that still makes progress.
    QTest::newRow("overlap just below the chunk") << qint64(0) << qint64(3000) << qint64(100) << qint64(99);
    // The source of the test has 3000 * 8 = 24000 samples, so the range ends there and covers 1000
    // of them.
    QTest::newRow("end past the source") << qint64(23000) << (qint64(1) << 40) << qint64(300) << qint64(3);
    QTest::newRow("first past the source") << qint64(30000) << qint64(40000) << qint64(300) << qint64(3);
    QTest::newRow("empty range") << qint64(50) << qint64(50) << qint64(1000) << qint64(3);
}

void TestSourceOpen::chunks()
{
    QFETCH(qint64, first);
    QFETCH(qint64, end);
    QFETCH(qint64, chunk);
    QFETCH(qint64, overlap);

    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("bytes"), randomBytes(3000, 8));
    const SampleSnapshot source = std::make_shared<const MappedByteSource>(std::make_shared<const MappedFile>(path),
                                                                           InputMode::BytesMsbFirst, 1, 0);
    const std::vector<quint8> all = readAll(*source);
    const qint64 last = std::clamp<qint64>(end, first, source->sampleCount());

    SourceChunks chunks(source, first, end, chunk, overlap);
    qint64 covered = first; // samples before this were in some chunk
    // Stays -1 until a chunk has been seen, as the first one starts at the range's start with
    // nothing to overlap.
    qint64 previousEnd = -1;
    while (chunks.next()) {
        QVERIFY(chunks.size() <= chunk);
        QVERIFY(chunks.size() > 0);
        // A chunk starts overlap samples before the end of the previous one, but not before the
        // range. From 13 with chunks of 1000 and an overlap of 15, a full first chunk ends at 1013
        // and the second starts at 998.
        if (previousEnd >= 0)
            QCOMPARE(chunks.position(), std::max(previousEnd - overlap, first));
        else
            QCOMPARE(chunks.position(), first);
        for (qint64 i = 0; i < chunks.size(); ++i)
            QCOMPARE(chunks.data()[i], all[size_t(chunks.position() + i)]);
        covered = chunks.position() + chunks.size();
        previousEnd = covered;
        // Progress counts repeated samples once, so it follows the furthest sample reached and not
        // the sum of the chunk sizes.
        QCOMPARE(chunks.done(), covered - first);
    }
    QCOMPARE(covered, std::max(last, first));
    QCOMPARE(chunks.total(), std::max<qint64>(last - first, 0));
    // An end beyond the source is cut to the source's size, and that does not count as stopping
    // short.
    QVERIFY(!chunks.stoppedShort());
}

void TestSourceOpen::chunksStopAtPending()
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("crlf.txt"), crlfLines(6 << 20, 9));
    const OpenedSource opened = openSampleSource(path, InputMode::Text, 1, 0, 0);
    // Taken before the loop as the expected stopping point; with no job running it does not move.
    const qint64 ready = opened.source->readySamples();
    SourceChunks chunks(opened.source, 0, opened.source->sampleCount(), 1 << 20, 10);
    qint64 reached = 0;
    while (chunks.next())
        reached = chunks.position() + chunks.size();
    // The last chunk is cut to end exactly at the first pending sample, so what is ready is
    // delivered in full, and the flag then tells the caller that the range was not finished.
    QCOMPARE(reached, ready);
    QVERIFY(chunks.stoppedShort());
}

QTEST_GUILESS_MAIN(TestSourceOpen)
#include "tst_sourceopen.moc"
