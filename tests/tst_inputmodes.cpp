#include "bitgroups.h"
#include "bittextindexjob.h"
#include "indexpass.h"
#include "mappedfile.h"
#include "patternsearch.h"
#include "sampleload.h"
#include "sourceopen.h"
#include "testsupport.h"

#include <QtTest>

#include <vector>

// The two modes that take one bit from a byte, "text-01" and "unpacked":
// loaded into memory and read through a mapping, at several "Bit:" and
// "Start:", against the bits worked out here from the file's bytes.
class TestInputModes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void names_data();
    void names();
    void samples_data();
    void samples();
    void textPendingUntilCounted();

private:
    QTemporaryDir dir;
    QString textPath;
    QString unpackedPath;
    QByteArray textBytes;
    QByteArray unpackedBytes;
};

namespace {

// The bits a mode takes from `bytes`, worked out byte by byte.
std::vector<quint8> expectedBits(const QByteArray &bytes, InputMode mode)
{
    std::vector<quint8> bits;
    for (const char c : bytes) {
        if (mode == InputMode::UnpackedBits)
            bits.push_back(quint8(uchar(c) & 1));
        else if (c == '0' || c == '1')
            bits.push_back(quint8(c - '0'));
    }
    return bits;
}

std::vector<quint8> readAll(const SampleSource &source)
{
    std::vector<quint8> samples(size_t(source.sampleCount()));
    // In uneven pieces, so reads start inside the mapping's blocks.
    qint64 done = 0;
    for (qint64 piece = 1; done < source.sampleCount(); piece = piece * 3 + 1) {
        const qint64 got = source.read(done, piece, samples.data() + done);
        if (got <= 0)
            break;
        done += got;
    }
    samples.resize(size_t(done));
    return samples;
}

} // namespace

void TestInputModes::initTestCase()
{
    QVERIFY(dir.isValid());
    // Lines of bits with spaces, tabs, carriage returns and other text in
    // between, over several of the mapping's count blocks.
    const QByteArray bits = randomBits(300000, 21);
    for (int at = 0; at < bits.size(); at += 64) {
        textBytes += bits.mid(at, 32) + " \t" + bits.mid(at + 32, 32);
        textBytes += (at / 64) % 3 == 0 ? "\r\n" : (at / 64) % 3 == 1 ? "\n# x2 y\n" : "\xc3\xa9\n";
    }
    textPath = writeFile(dir, QStringLiteral("lines.txt"), textBytes);
    // Bytes with more than their lowest bit set, as demodulators may write.
    unpackedBytes = randomBytes(200003, 4);
    unpackedPath = writeFile(dir, QStringLiteral("bits.u8"), unpackedBytes);
}

void TestInputModes::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::newRow("text-01") << "text-01" << int(InputMode::TextBitsOnly);
    QTest::newRow("unpacked") << "unpacked" << int(InputMode::UnpackedBits);
}

void TestInputModes::names()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    InputMode parsed = InputMode::Text;
    QVERIFY(inputModeFromName(name, parsed));
    QCOMPARE(int(parsed), mode);
    QCOMPARE(inputModeName(InputMode(mode)), name);
}

void TestInputModes::samples_data()
{
    QTest::addColumn<bool>("text");
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("start");

    for (const bool text : {true, false}) {
        for (const bool mapped : {false, true}) {
            for (const int bits : {1, 3, 8}) {
                for (const qint64 start : {qint64(0), qint64(5), qint64(70001)}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2 bit %3 start %4")
                                                 .arg(QLatin1String(text ? "text-01" : "unpacked"),
                                                      QLatin1String(mapped ? "mapped" : "loaded"))
                                                 .arg(bits)
                                                 .arg(start)))
                        << text << mapped << bits << start;
                }
            }
        }
    }
}

void TestInputModes::samples()
{
    QFETCH(bool, text);
    QFETCH(bool, mapped);
    QFETCH(int, bits);
    QFETCH(qint64, start);
    const InputMode mode = text ? InputMode::TextBitsOnly : InputMode::UnpackedBits;
    const QString path = text ? textPath : unpackedPath;
    const std::vector<quint8> expected = groupedBits(expectedBits(text ? textBytes : unpackedBytes, mode), bits, start);

    // A threshold of 0 maps every file; the default reads these into memory.
    OpenedSource opened = openSampleSource(path, mode, bits, start, mapped ? 0 : defaultMemoryThreshold);
    QCOMPARE(opened.status, LoadStatus::Loaded);
    QCOMPARE(opened.mapped, mapped);
    if (opened.indexJob) {
        QVERIFY(opened.indexJob->run({}));
        opened.source = opened.indexJob->snapshot();
    }
    QCOMPARE(opened.source->sampleCount(), qint64(expected.size()));
    QCOMPARE(opened.source->readySamples(), qint64(expected.size()));
    QVERIFY(readAll(*opened.source) == expected);

    // The plain load agrees, and so does its plan.
    SampleVector loaded;
    LoadPlan plan;
    QCOMPARE(loadSampleFile(path, bits, start, loaded, &plan, mode), LoadStatus::Loaded);
    QCOMPARE(plan.count, qint64(expected.size()));
    QVERIFY(std::vector<quint8>(loaded.cbegin(), loaded.cend()) == expected);

    // A search reads the same bits.
    if (mapped)
        return;
    const std::vector<quint8> all = expectedBits(text ? textBytes : unpackedBytes, mode);
    QByteArray searched;
    for (qint64 i = plan.startSample * bits; i < (plan.startSample + plan.count) * bits; ++i)
        searched += char('0' + all[size_t(i)]);
    const QByteArray pattern("1011001");
    const SearchResult found = searchFile({path, bits, plan.startSample, plan.count, mode}, pattern);
    QCOMPARE(found.status, SearchStatus::Complete);
    qint64 offset = found.matches.nextFrom(0);
    for (int at = searched.indexOf(pattern); at >= 0; at = searched.indexOf(pattern, at + 1)) {
        QCOMPARE(offset, qint64(at));
        offset = found.matches.nextFrom(offset + 1);
    }
    QCOMPARE(offset, qint64(-1));
}

void TestInputModes::textPendingUntilCounted()
{
    // A pass that has counted one block: the samples after it are pending,
    // never guessed, and the count is the most the file could hold.
    BitTextIndexJob job(std::make_shared<const MappedFile>(textPath), 1, 0);
    QVERIFY(job.step(BitTextLayout::blockBytes));
    const SampleSnapshot early = job.snapshot();
    const std::vector<quint8> all = expectedBits(textBytes, InputMode::TextBitsOnly);
    const qint64 ready = early->readySamples();
    QVERIFY(ready > 0);
    QVERIFY(ready < qint64(all.size()));
    QVERIFY(early->sampleCount() >= qint64(all.size()));
    std::vector<quint8> head(size_t(ready) + 10);
    QCOMPARE(early->read(0, ready + 10, head.data()), ready);
    head.resize(size_t(ready));
    QVERIFY(std::equal(head.begin(), head.end(), all.begin()));
    QCOMPARE(early->valueAt(ready), -1);
    QCOMPARE(early->read(ready, 5, head.data()), qint64(0));

    QVERIFY(job.run({}));
    QCOMPARE(job.snapshot()->sampleCount(), qint64(all.size()));
    QCOMPARE(job.snapshot()->valueAt(ready), int(all[size_t(ready)]));
}

QTEST_MAIN(TestInputModes)
#include "tst_inputmodes.moc"
