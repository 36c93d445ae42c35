#include "gappedstream.h"
#include "syncwords.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <vector>

class TestSyncWords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void gappedFrames_data();
    void gappedFrames();
    void exactGaps_data();
    void exactGaps();
    void randomData_data();
    void randomData();
    void longerWordWins();
    void fillIsNoSyncWord();
    void stopsWhenAsked();
    void missingFile();

private:
    QTemporaryDir dir;
};

void TestSyncWords::gappedFrames_data()
{
    QTest::addColumn<int>("syncLength");
    QTest::addColumn<double>("flips");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<bool>("bytes"); // packed into bytes, read MSB first
    QTest::addColumn<quint32>("seed");

    for (const int l : {16, 20, 24, 28, 32}) {
        QTest::addRow("%d bits, 2%% flipped", l) << l << 0.02 << qint64(1 << 20) << false << quint32(l);
        QTest::addRow("%d bits, clean", l) << l << 0.0 << qint64(1 << 19) << false << quint32(l + 100);
    }
    // More than the sample takes: the sample is spread over it.
    QTest::newRow("24 bits, 2% flipped, sampled") << 24 << 0.02 << qint64(12 << 20) << false << quint32(5);
    QTest::newRow("16 bits, bytes") << 16 << 0.02 << qint64(1 << 20) << true << quint32(6);
    QTest::newRow("32 bits, bytes, sampled") << 32 << 0.02 << qint64(48 << 20) << true << quint32(7);
}

// The sync word of frames with random gaps is the first found, with the
// count and the gaps of the frames, through the flipped bits.
void TestSyncWords::gappedFrames()
{
    QFETCH(int, syncLength);
    QFETCH(double, flips);
    QFETCH(qint64, length);
    QFETCH(bool, bytes);
    QFETCH(quint32, seed);

    GappedStream stream;
    stream.sync = randomWord(syncLength, seed * 7 + 1);
    stream.flips = flips;
    stream.length = length;
    stream.seed = seed;
    QVector<qint64> starts;
    const QByteArray text = stream.characters(&starts);
    const QString path = writeFile(dir, QStringLiteral("gapped.bin"), bytes ? packBits(text) : text);
    const SearchInput input{path, 1, 0, text.size(), bytes ? InputMode::BytesMsbFirst : InputMode::Text};
    const SyncSearch search = findSyncWords(input, 5);
    QCOMPARE(search.status, SearchStatus::Complete);
    QVERIFY(!search.words.empty());
    const SyncWord &first = search.words.front();
    QCOMPARE(first.bits, stream.sync);
    QCOMPARE(first.errors, syncWordErrors(syncLength));
    // Flipped bits beyond the errors allowed lose a few frames; chance adds
    // a few matches, no more than it would to random bits.
    double chance = 0;
    for (int e = 0; e <= first.errors; ++e) {
        double ways = 1;
        for (int i = 1; i <= e; ++i)
            ways = ways * (syncLength - e + i) / i;
        chance += ways;
    }
    chance *= double(length) / std::pow(2.0, syncLength);
    QVERIFY2(first.count <= starts.size() + 3 * chance + 5,
             qPrintable(QStringLiteral("%1 of %2").arg(first.count).arg(starts.size())));
    QVERIFY2(first.count >= starts.size() * (flips > 0 && first.errors == 0 ? 0.65 : 0.88),
             qPrintable(QStringLiteral("%1 of %2").arg(first.count).arg(starts.size())));
    // Gaps of length + payload + 0 to 1000: the median near the middle.
    QVector<qint64> gaps;
    for (int i = 1; i < starts.size(); ++i)
        gaps << starts[i] - starts[i - 1];
    std::sort(gaps.begin(), gaps.end());
    const double median = double(gaps[gaps.size() / 2]);
    const double tolerance = flips == 0 ? 0.03 : first.errors == 0 ? 0.25 : 0.1;
    QVERIFY2(std::abs(first.medianGap - median) <= tolerance * median,
             qPrintable(QStringLiteral("%1, not %2").arg(first.medianGap).arg(median)));
    QVERIFY(first.gapSpread > 300 && first.gapSpread < 800);
    // No other word is a piece of it.
    for (size_t i = 1; i < search.words.size(); ++i)
        QVERIFY2(!stream.sync.contains(search.words[i].bits), search.words[i].bits.constData());
}

void TestSyncWords::exactGaps_data()
{
    QTest::addColumn<int>("longGap"); // random characters put before one frame in the middle

    QTest::newRow("gaps in a narrow range") << 0;
    QTest::newRow("one gap far longer") << 70000;
}

// Clean frames: every frame is a match and no more, and the median and
// spread are exactly those of the frames' gaps, however far apart they lie.
void TestSyncWords::exactGaps()
{
    QFETCH(int, longGap);

    GappedStream stream;
    stream.sync = randomWord(32, 41);
    stream.seed = 42;
    QVector<qint64> starts;
    QByteArray text = stream.characters(&starts);
    if (longGap > 0) {
        const int frame = int(starts.size() / 2);
        text.insert(int(starts[frame]), randomWord(longGap, 43));
        for (int i = frame; i < starts.size(); ++i)
            starts[i] += longGap;
    }
    const QString path = writeFile(dir, QStringLiteral("exactgaps.txt"), text);
    const SyncSearch search = findSyncWords({path, 1, 0, text.size()}, 5);
    QCOMPARE(search.status, SearchStatus::Complete);
    QVERIFY(!search.words.empty());
    const SyncWord &first = search.words.front();
    QCOMPARE(first.bits, stream.sync);
    QCOMPARE(first.count, qint64(starts.size()));
    std::vector<qint64> gaps;
    for (int i = 1; i < starts.size(); ++i)
        gaps.push_back(starts[i] - starts[i - 1]);
    std::sort(gaps.begin(), gaps.end());
    const auto quartile = [&](double share) {
        return double(gaps[size_t(std::llround(share * double(gaps.size() - 1)))]);
    };
    QCOMPARE(first.medianGap, quartile(0.5));
    QCOMPARE(first.gapSpread, quartile(0.75) - quartile(0.25));
}

void TestSyncWords::randomData_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<bool>("bytes");
    QTest::addColumn<int>("bits");
    QTest::addColumn<quint32>("seed");

    QTest::newRow("short") << qint64(5000) << false << 1 << quint32(1);
    QTest::newRow("1 Mi") << qint64(1 << 20) << false << 1 << quint32(2);
    QTest::newRow("1 Mi, bit 8") << qint64(1 << 20) << false << 8 << quint32(3);
    QTest::newRow("sampled") << qint64(9 << 20) << false << 1 << quint32(4);
    QTest::newRow("bytes") << qint64(8 << 20) << true << 1 << quint32(5);
}

void TestSyncWords::randomData()
{
    QFETCH(qint64, length);
    QFETCH(bool, bytes);
    QFETCH(int, bits);
    QFETCH(quint32, seed);

    const QByteArray content = bytes ? randomBytes(int(length / 8), seed) : randomBits(int(length), seed);
    const QString path = writeFile(dir, QStringLiteral("random.bin"), content);
    const SearchInput input{path, bits, 0, length / bits, bytes ? InputMode::BytesLsbFirst : InputMode::Text};
    const SyncSearch search = findSyncWords(input, 5);
    QCOMPARE(search.status, SearchStatus::Complete);
    for (const SyncWord &word : search.words)
        qWarning("found %s %lld", word.bits.constData(), word.count);
    QVERIFY(search.words.empty());
}

// A 48-bit sync word is found whole: none of its 16-bit pieces, all as
// frequent, stands for it, nor does it with a varying bit beside it.
void TestSyncWords::longerWordWins()
{
    GappedStream stream;
    stream.sync = randomWord(48, 99);
    stream.flips = 0.01;
    const QByteArray text = stream.characters();
    const QString path = writeFile(dir, QStringLiteral("long.txt"), text);
    const SyncSearch search = findSyncWords({path, 1, 0, text.size()}, 10);
    QCOMPARE(search.status, SearchStatus::Complete);
    QCOMPARE(search.words.size(), size_t(1));
    QCOMPARE(search.words.front().bits, stream.sync);
}

// Long runs of one bit between the frames recur far more often than chance
// too, but a word that matches inside its own runs starts no frame.
void TestSyncWords::fillIsNoSyncWord()
{
    GappedStream stream;
    stream.sync = randomWord(24, 3);
    QByteArray text = stream.characters();
    QRandomGenerator random(8);
    for (int at = 500; at + 400 < text.size(); at += 2000 + int(random.bounded(1000))) {
        text.replace(at, 300, QByteArray(300, '0'));
    }
    const QString path = writeFile(dir, QStringLiteral("fill.txt"), text);
    const SyncSearch search = findSyncWords({path, 1, 0, text.size()}, 10);
    QCOMPARE(search.status, SearchStatus::Complete);
    QVERIFY(!search.words.empty());
    QCOMPARE(search.words.front().bits, stream.sync);
    for (const SyncWord &word : search.words)
        QVERIFY2(word.bits.count('0') < word.bits.size() - 2, word.bits.constData());
}

void TestSyncWords::stopsWhenAsked()
{
    GappedStream stream;
    const QByteArray text = stream.characters();
    const QString path = writeFile(dir, QStringLiteral("stop.txt"), text);
    int calls = 0;
    double last = -1;
    bool rising = true;
    const SyncSearch all = findSyncWords({path, 1, 0, text.size()}, 5, [&](double done) {
        rising = rising && done >= last && done <= 1;
        last = done;
        ++calls;
        return true;
    });
    QVERIFY(rising);
    QVERIFY(calls >= 2);
    QCOMPARE(all.words.front().bits, stream.sync);
    for (const int stopAt : {1, 2}) {
        int seen = 0;
        const SyncSearch stopped = findSyncWords({path, 1, 0, text.size()}, 5, [&](double) { return ++seen < stopAt; });
        QCOMPARE(stopped.status, SearchStatus::Stopped);
        QVERIFY(stopped.words.empty());
    }
}

void TestSyncWords::missingFile()
{
    const SyncSearch search = findSyncWords({dir.filePath(QStringLiteral("absent.txt")), 1, 0, 100});
    QCOMPARE(search.status, SearchStatus::NotOpened);
    QVERIFY(search.words.empty());
}

QTEST_GUILESS_MAIN(TestSyncWords)
#include "tst_syncwords.moc"
