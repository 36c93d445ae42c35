/*
 * Drives Session through its cycle: threshold, input mode and sample width are set, open looks at
 * the file, and openMapped publishes a source that source() hands out as a shared snapshot. The
 * samples of a mapped source are compared with what readSamples takes from the same file.
 * Snapshots are replaced and not altered, which the tests use by holding an old one while indexing
 * finishes or another file opens. Signals are counted with spies that are connected before the
 * step they watch.
 */
#include "memorysamplesource.h"
#include "sampleload.h"
#include "session.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

// The open file and its shared source: files at or below the memory
// threshold are for the window to load, larger ones open mapped; a text
// file's index publishes growing sources; a file that changes on disk is
// noticed and read as far as it goes; a reader of an old source keeps it.
class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void threshold_data();
    void threshold();
    void pendingThenIndexed();
    void changedOnDisk_data();
    void changedOnDisk();
    void readerKeepsOldSource();

private:
    // Shared by the tests of this class and removed with it. The rows of one data test reuse one
    // file name, so a row must write its own content before it opens the file.
    QTemporaryDir dir;
};

namespace {

// What a load of the whole file reads: the reference for a mapped source.
std::vector<quint8> loadedSamples(const QString &path, InputMode mode, int bits, qint64 first, qint64 count)
{
    QFile file;
    // If the file does not open, the 0xee fill stays, so the caller compares against a constant
    // pattern and not against plausible zeros.
    std::vector<quint8> out(size_t(count), 0xee);
    if (openSampleFile(file, path))
        readSamples(file, bits, first, out.data(), count, {}, nullptr, mode);
    return out;
}

std::vector<quint8> sourceSamples(const SampleSource &source, qint64 first, qint64 count)
{
    std::vector<quint8> out(size_t(count), 0xee);
    // Shrinks the result to what read reports, with a negative result taken as nothing. A short
    // read then differs from the reference in length and cannot hide behind the fill.
    out.resize(size_t(std::max<qint64>(source.read(first, count, out.data()), 0)));
    return out;
}

} // namespace

void TestSession::initTestCase()
{
    QVERIFY(dir.isValid());
}

void TestSession::threshold_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("threshold");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("inMemory");

    QTest::newRow("text below") << 4096 << qint64(8192) << int(InputMode::Text) << 3 << true;
    // The threshold is inclusive: 4096 bytes still load into memory at 4096 and are mapped at
    // 4095.
    QTest::newRow("text at") << 4096 << qint64(4096) << int(InputMode::Text) << 1 << true;
    QTest::newRow("text above") << 4096 << qint64(4095) << int(InputMode::Text) << 3 << false;
    // 4096 bytes are 32768 bits, which make 6553 samples of 5 bits with 3 bits left over, so
    // samples cross byte borders and the tail is dropped.
    QTest::newRow("bytes above") << 4096 << qint64(100) << int(InputMode::BytesMsbFirst) << 5 << false;
    QTest::newRow("bytes LSB, zero threshold") << 33 << qint64(0) << int(InputMode::BytesLsbFirst) << 8 << false;
    QTest::newRow("bytes below default") << 4096 << defaultMemoryThreshold << int(InputMode::BytesMsbFirst) << 1
                                         << true;
}

void TestSession::threshold()
{
    QFETCH(int, size);
    QFETCH(qint64, threshold);
    QFETCH(int, mode);
    QFETCH(int, bits);
    QFETCH(bool, inMemory);

    const InputMode input = InputMode(mode);
    const QByteArray content = input == InputMode::Text ? randomBits(size, 7) : randomBytes(size, 7);
    const QString path = writeFile(dir, QStringLiteral("threshold.dat"), content);
    Session session;
    session.setMemoryThreshold(threshold);
    // Mode and width are set before open, so the answer of readsIntoMemory below is given for
    // these settings.
    session.setInputMode(input);
    session.setBitsPerSample(bits);
    QVERIFY(session.open(path));
    QCOMPARE(session.fileSize(), qint64(size));
    QCOMPARE(session.readsIntoMemory(), inMemory);
    if (inMemory)
        return;

    // Connected after open, so the count of one belongs to openMapped alone.
    QSignalSpy published(&session, &Session::sourceChanged);
    QVERIFY(published.isValid());
    QVERIFY(session.openMapped());
    QVERIFY(session.isMapped());
    QCOMPARE(published.count(), 1);
    const SampleSnapshot source = session.source();
    QVERIFY(!dynamic_cast<const MemorySampleSource *>(source.get()));
    // In a text file one character is one bit, while a byte file has eight bits to the byte. In
    // both cases an incomplete last sample is left out.
    const qint64 count = input == InputMode::Text ? size / bits : qint64(size) * 8 / bits;
    QCOMPARE(source->sampleCount(), count);
    QCOMPARE(sourceSamples(*source, 0, count), loadedSamples(path, input, bits, 0, count));
}

void TestSession::pendingThenIndexed()
{
    // Carriage returns from the start, and more text than the opening scan
    // indexes: the end is pending until the job has been through.
    QByteArray content;
    const QByteArray bits = randomBits(1 << 20, 11);
    // Adds two bits and a line end, four bytes at a time, and starts again in the random bits when
    // they run out, until there are 24 MiB.
    for (int i = 0; content.size() < (24 << 20); i = (i + 2) % bits.size())
        content += bits.mid(i, 2) + "\r\n";
    const QString path = writeFile(dir, QStringLiteral("crlf.txt"), content);
    // Of four bytes only the carriage return is dropped; the line feed still counts as a
    // character. 25165824 bytes therefore leave 18874368 characters.
    const qint64 characters = content.size() / 4 * 3;

    Session session;
    session.setMemoryThreshold(0);
    QVERIFY(session.open(path));
    QSignalSpy progressed(&session, &Session::indexProgressed);
    // Connected before openMapped starts the job, so the end of the job cannot be missed.
    QSignalSpy finished(&session, &Session::indexFinished);
    QVERIFY(session.openMapped());
    const SampleSnapshot first = session.source();
    QVERIFY(session.isIndexing());
    QVERIFY(first->readySamples() < characters);
    // Before the job is done the count may be above the final one but not below it, and a sample
    // that is still pending reads as -1.
    QVERIFY(first->sampleCount() >= characters);
    QCOMPARE(first->valueAt(characters - 1), -1);

    // Keeps the event loop running while it waits, which a blocking wait would not do, so signals
    // queued to this thread are delivered.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    QVERIFY(!session.isIndexing());
    QCOMPARE(session.indexPercent(), 100);
    const SampleSnapshot last = session.source();
    // Progress is published as a new object. Readers that hold the first one must not see its
    // count or values move.
    QVERIFY(last != first);
    QCOMPARE(last->sampleCount(), characters);
    QCOMPARE(last->readySamples(), characters);
    // The end as a load of the whole file reads it: carriage returns dropped.
    const qint64 tail = 5000;
    // The tail is the most telling place to compare: one carriage return miscounted anywhere
    // before it would shift these 5000 samples.
    const std::vector<quint8> loaded = loadedSamples(path, InputMode::Text, 1, 0, characters);
    QCOMPARE(sourceSamples(*last, characters - tail, tail), std::vector<quint8>(loaded.end() - tail, loaded.end()));
    // The first source is as it was: still pending where it was.
    QCOMPARE(first->valueAt(characters - 1), -1);
}

void TestSession::changedOnDisk_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("newSize"); // of the 1 MiB file

    QTest::newRow("bytes truncated") << int(InputMode::BytesMsbFirst) << (1 << 19);
    // Addition binds tighter than the stream operator, so this is a single value, 1048576 + 4096 =
    // 1052672.
    QTest::newRow("bytes appended") << int(InputMode::BytesMsbFirst) << (1 << 20) + 4096;
    QTest::newRow("text truncated") << int(InputMode::Text) << (1 << 19);
    QTest::newRow("text appended") << int(InputMode::Text) << (1 << 20) + 4096;
}

void TestSession::changedOnDisk()
{
    QFETCH(int, mode);
    QFETCH(int, newSize);

    const int size = 1 << 20;
    const InputMode input = InputMode(mode);
    const QByteArray content = input == InputMode::Text ? randomBits(size, 5) : randomBytes(size, 5);
    const QString path = writeFile(dir, QStringLiteral("changing.dat"), content);
    Session session;
    session.setMemoryThreshold(0);
    session.setInputMode(input);
    QVERIFY(session.open(path));
    QVERIFY(session.openMapped());
    // A text file may still be indexing here. The count taken next must be the final one, as the
    // checks after the resize depend on it.
    QTRY_VERIFY(!session.isIndexing());
    const SampleSnapshot source = session.source();
    const qint64 count = source->sampleCount();
    QCOMPARE(count, input == InputMode::Text ? qint64(size) : qint64(size) * 8);
    QVERIFY(!session.checkForChange());

    QSignalSpy changed(&session, &Session::fileChanged);
    {
        // The inner block closes the file before the session is asked, so the new size is in place
        // by then. A resize leaves the bytes before the cut as they were.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(newSize));
    }
    QVERIFY(session.checkForChange());
    QVERIFY(session.hasChanged());
    QCOMPARE(changed.count(), 1);
    // Said once.
    QVERIFY(session.checkForChange());
    QCOMPARE(changed.count(), 1);

    // What is there reads as before; what is gone reads as nothing, never
    // as a crash.
    const qint64 kept = std::min<qint64>(count, input == InputMode::Text ? newSize : qint64(newSize) * 8);
    std::vector<quint8> all(static_cast<size_t>(count));
    // Asks for the old count on purpose: the read has to stop at the new end and report how far it
    // got.
    const qint64 read = source->read(0, count, all.data());
    QCOMPARE(read, kept);
    all.resize(size_t(read));
    QCOMPARE(all, loadedSamples(path, input, 1, 0, kept));
    // The last sample is still there after an append and reads as a negative value after a cut.
    QCOMPARE(source->valueAt(count - 1) >= 0, newSize > size);
}

void TestSession::readerKeepsOldSource()
{
    const QByteArray oldContent = randomBytes(1 << 16, 1);
    const QString oldPath = writeFile(dir, QStringLiteral("old.bin"), oldContent);
    const QString newPath = writeFile(dir, QStringLiteral("new.bin"), randomBytes(1 << 10, 2));
    Session session;
    session.setMemoryThreshold(0);
    session.setInputMode(InputMode::BytesMsbFirst);
    session.setBitsPerSample(8);
    QVERIFY(session.open(oldPath));
    QVERIFY(session.openMapped());

    // A worker reads the old samples over and over while another file opens.
    const SampleSnapshot held = session.source();
    // At 8 bits with the highest bit first a sample equals its byte, so the file content itself is
    // the reference.
    const std::vector<quint8> expected(oldContent.cbegin(), oldContent.cend());
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    std::atomic<int> wrong{0};
    std::thread worker([&] {
        std::vector<quint8> samples(expected.size());
        // Goes on for at least two passes even if stop is set early, so the test cannot succeed
        // without the old source having been read.
        while (!stop.load() || passes.load() < 2) {
            if (held->read(0, qint64(samples.size()), samples.data()) != qint64(samples.size()) || samples != expected)
                ++wrong;
            ++passes;
        }
    });
    QVERIFY(session.open(newPath));
    QVERIFY(session.openMapped());
    stop = true;
    worker.join();
    // The worker only counts mismatches; they are checked here, after the join, on the thread that
    // runs the test.
    QCOMPARE(wrong.load(), 0);
    QCOMPARE(session.source()->sampleCount(), qint64(1 << 10));
    QVERIFY(session.source() != held);
}

QTEST_GUILESS_MAIN(TestSession)

#include "tst_session.moc"
