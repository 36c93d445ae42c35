#include "mappedtextsource.h"
#include "sampleconversion.h"
#include "sampleload.h"
#include "sourcecopy.h"
#include "sourceopen.h"
#include "testsupport.h"
#include "textindexjob.h"

#include <QtTest>

#include <vector>

// A 100 GiB file opens mapped, as bytes and as text, and its last samples,
// far past 2^32, read as the file holds them. The file is sparse: zeros
// everywhere but in its last bytes, so it takes no disk space.
class TestSparseSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void asBytes_data();
    void asBytes();
    void asText_data();
    void asText();
    void textFromFarStart();

private:
    QTemporaryDir dir;
    QString path;
    QByteArray tail; // the file's last bytes
};

namespace {

constexpr qint64 fileSize = qint64(100) << 30;
constexpr qint64 tailSize = 4096;
// A carriage return in the tail, to be dropped from the text.
constexpr int returnAt = 2000;
constexpr qint64 beyond32Bits = (qint64(1) << 32) + 12345;

std::vector<quint8> loadedAt(const QString &path, InputMode mode, int bits, qint64 start, qint64 count)
{
    QFile file;
    std::vector<quint8> out(size_t(count), 0xee);
    if (openSampleFile(file, path))
        readSamples(file, bits, start, out.data(), count, {}, nullptr, mode);
    return out;
}

} // namespace

void TestSparseSource::initTestCase()
{
    QVERIFY(dir.isValid());
    path = dir.filePath(QStringLiteral("huge.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    if (!file.resize(fileSize))
        QSKIP("the file system refuses a sparse file of 100 GiB");
    tail = randomBits(int(tailSize), 3);
    tail[returnAt] = '\r';
    tail[returnAt + 1] = '\n';
    QVERIFY(file.seek(fileSize - tailSize));
    QCOMPARE(file.write(tail), tailSize);
}

void TestSparseSource::asBytes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("bits");

    for (const InputMode mode : {InputMode::BytesMsbFirst, InputMode::BytesLsbFirst}) {
        for (const int bits : {1, 3, 8})
            QTest::addRow("%s, bit %d", qPrintable(inputModeName(mode)), bits) << int(mode) << bits;
    }
}

void TestSparseSource::asBytes()
{
    QFETCH(int, mode);
    QFETCH(int, bits);

    const OpenedSource opened = openSampleSource(path, InputMode(mode), bits, 0);
    QCOMPARE(opened.status, LoadStatus::Loaded);
    QVERIFY(opened.mapped);
    QVERIFY(!opened.indexJob);
    const SampleSource &source = *opened.source;
    const qint64 count = fileSize * 8 / bits;
    QCOMPARE(source.sampleCount(), count);
    QCOMPARE(source.readySamples(), count);

    // The last screenful: what a load from that far start reads.
    const qint64 screen = 1900;
    std::vector<quint8> last(static_cast<size_t>(screen));
    QCOMPARE(source.read(count - screen, screen + 10, last.data()), screen);
    QCOMPARE(last, loadedAt(path, InputMode(mode), bits, count - screen, screen));
    QVERIFY(std::any_of(last.cbegin(), last.cend(), [](quint8 v) { return v != 0; }));
    QCOMPARE(source.valueAt(count - 1), int(last.back()));
    QCOMPARE(source.valueAt(count), -1);
    QCOMPARE(source.valueAt(beyond32Bits), 0);

    // Copy of the last samples: their bits.
    const SourceCopy copy = copySamples(source, count - 3, 3);
    QCOMPARE(copy.result, SourceCopy::Result::Copied);
    QCOMPARE(copy.text.size(), 3 * bits);
}

void TestSparseSource::asText_data()
{
    QTest::addColumn<int>("bits");
    QTest::newRow("bit 1") << 1;
    QTest::newRow("bit 5") << 5;
    QTest::newRow("bit 8") << 8;
}

void TestSparseSource::asText()
{
    QFETCH(int, bits);

    OpenedSource opened = openSampleSource(path, InputMode::Text, bits, 0);
    QVERIFY(opened.mapped);
    QVERIFY(opened.indexJob);
    // At first: the most the file can hold, the holes ready (the opening
    // scan skips them), the end past the return pending.
    QCOMPARE(opened.source->sampleCount(), fileSize / bits);
    QCOMPARE(opened.source->readySamples(), (fileSize - tailSize + returnAt) / bits);
    QCOMPARE(opened.source->valueAt(beyond32Bits), 0);
    QCOMPARE(opened.source->valueAt(opened.source->sampleCount() - 1), -1);

    // The pass skips the holes and decodes from the return on.
    QVERIFY(opened.indexJob->run({}));
    const SampleSnapshot indexed = opened.indexJob->snapshot();
    const qint64 characters = fileSize - 1; // one return dropped
    QCOMPARE(indexed->sampleCount(), characters / bits);
    QCOMPARE(indexed->readySamples(), indexed->sampleCount());
    QCOMPARE(indexed->valueAt(beyond32Bits), 0);

    // The last samples are the tail's characters, the return left out.
    const QByteArray text = QByteArray(tail).remove(returnAt, 1);
    const qint64 count = indexed->sampleCount();
    const qint64 screen = 500;
    const qint64 firstCharacter = (count - screen) * bits;
    const qint64 tailStart = characters - text.size();
    const QByteArray groups = text.mid(int(firstCharacter - tailStart), int(screen * bits));
    std::vector<quint8> expected(static_cast<size_t>(screen));
    convertAsciiGroups(groups.constData(), bits, expected.data(), int(screen));
    std::vector<quint8> last(static_cast<size_t>(screen));
    QCOMPARE(indexed->read(count - screen, screen, last.data()), screen);
    QCOMPARE(last, expected);

    // Copy gives those characters back.
    const SourceCopy copy = copySamples(*indexed, count - screen, screen);
    QCOMPARE(copy.result, SourceCopy::Result::Copied);
    QCOMPARE(copy.text, QString::fromLatin1(groups));
}

void TestSparseSource::textFromFarStart()
{
    // "Start:" past 2^32 samples: the same samples a load from there reads.
    const int bits = 2;
    const qint64 start = fileSize / bits - 3000;
    OpenedSource opened = openSampleSource(path, InputMode::Text, bits, start);
    if (opened.indexJob) {
        QVERIFY(opened.indexJob->run({}));
        opened.source = opened.indexJob->snapshot();
    }
    const qint64 count = opened.source->sampleCount();
    QCOMPARE(count, qint64(2999)); // one character fewer: the return
    std::vector<quint8> samples(static_cast<size_t>(count));
    QCOMPARE(opened.source->read(0, count, samples.data()), count);
    std::vector<quint8> loaded = loadedAt(path, InputMode::Text, bits, start, 3000);
    QCOMPARE(loaded.back(), quint8(0)); // the load's text ran out there
    loaded.pop_back();
    QCOMPARE(samples, loaded);
}

QTEST_GUILESS_MAIN(TestSparseSource)
#include "tst_sparsesource.moc"
