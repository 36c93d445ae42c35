/*
 * Builds streams whose frame length is known, packs them into samples and compares what
 * findPeriods returns with the numbers that built them. A found period is judged by its drift over
 * the whole stream, so a longer stream asks for a more exact answer. Streams with nothing to find
 * must give an empty list, and a search must end when its callback returns false. Where candidates
 * are expected, the front of the list is taken as the best one. Random input is seeded, so a
 * failing row can be repeated. periodDecimals is checked on its own against the same drift idea.
 */
#include "framestream.h"
#include "periodfinder.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

// The period finder over generated streams whose frame length is known.
// Every period found must drift by under half a sample from the first row
// to the last; random streams must give nothing.
class TestPeriodFinder : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs private slots as tests, and a slot whose name ends in _data fills the rows for
    // the test it is named after. The pairs are joined by name, so their order here is free, but
    // renaming only one of the two parts them.
    void knownPeriods_data();
    void knownPeriods();
    void randomStreamsGiveNothing_data();
    void randomStreamsGiveNothing();
    void constantStreamGivesNothing();
    void uartPhaseIsTheStartBit_data();
    void pcmSampleFrameComesFirst_data();
    void pcmSampleFrameComesFirst();
    void uartPhaseIsTheStartBit();
    void cancelStops();
    void decimalsMeetTheDriftRule_data();
    void decimalsMeetTheDriftRule();
};

namespace {

// Phases wrap at the period, so a plain difference would call neighbours far apart. With period
// 61.25, phases 0.2 and 61.0 differ by 60.8, and the shorter way round is 61.25 - 60.8 = 0.45.
double circularDistance(double a, double b, double period)
{
    const double d = std::fmod(std::abs(a - b), period);
    return std::min(d, period - d);
}

} // namespace

// Period and phase are given in characters, while the search answers in samples. Each row is
// divided by its bits in the test: 90 characters at 4 bits are 22.5 samples, and phase 8 becomes
// 2.
void TestPeriodFinder::knownPeriods_data()
{
    QTest::addColumn<double>("period"); // characters
    QTest::addColumn<double>("phase");  // characters
    QTest::addColumn<int>("sync");
    QTest::addColumn<double>("flips");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("bits");

    QTest::newRow("fractional 61.25") << 61.25 << 13.0 << 16 << 0.0 << qint64(1 << 18) << 1;
    // Two frames of 7.5 fill exactly 15 samples, so 15 repeats just as well and the shorter period
    // has to win.
    QTest::newRow("7.5, not 15") << 7.5 << 3.0 << 4 << 0.0 << qint64(1 << 18) << 1;
    QTest::newRow("512 with a long header, not 256 or 1024") << 512.0 << 100.0 << 96 << 0.0 << qint64(1 << 20) << 1;
    QTest::newRow("short stream") << 61.25 << 5.0 << 16 << 0.0 << qint64(1 << 13) << 1;
    QTest::newRow("long stream, irregular fraction") << 137.913 << 50.0 << 16 << 0.0 << qint64(1 << 23) << 1;
    QTest::newRow("long frame") << 4099.7 << 1000.0 << 64 << 0.0 << qint64(1 << 21) << 1;
    QTest::newRow("24-bit sync, 2% flipped") << 200.5 << 20.0 << 24 << 0.02 << qint64(1 << 20) << 1;
    QTest::newRow("32-bit sync, 10% flipped") << 500.25 << 77.0 << 32 << 0.10 << qint64(1 << 21) << 1;
    QTest::newRow("90 characters at Bit 4: 22.5") << 90.0 << 8.0 << 24 << 0.0 << qint64(1 << 20) << 4;
    QTest::newRow("800 characters at Bit 8: 100") << 800.0 << 240.0 << 40 << 0.0 << qint64(1 << 20) << 8;
    QTest::newRow("61.25 at Bit 2: 30.625") << 61.25 << 30.0 << 16 << 0.0 << qint64(1 << 18) << 2;
    // Frame starts alternate between whole and half characters; the sync
    // word must not be cut in two.
    QTest::newRow("193.5, sync word at 0") << 193.5 << 0.0 << 16 << 0.0 << qint64(1 << 20) << 1;
    QTest::newRow("193.5, sync word at 50") << 193.5 << 50.0 << 16 << 0.0 << qint64(1 << 20) << 1;
}

void TestPeriodFinder::knownPeriods()
{
    QFETCH(double, period);
    QFETCH(double, phase);
    QFETCH(int, sync);
    QFETCH(double, flips);
    QFETCH(qint64, length);
    QFETCH(int, bits);

    FrameStream stream;
    stream.period = period;
    stream.phase = phase;
    stream.syncLength = sync;
    stream.flips = flips;
    stream.length = length;
    // From here on the test counts in samples of `bits` characters each; with bits 1 the two units
    // are the same.
    const QVector<quint8> samples = samplesOf(stream.characters(), bits);

    const PeriodSearch search = findPeriods(samples.constData(), samples.size(), bits);
    QVERIFY(!search.cancelled);
    QVERIFY2(!search.candidates.empty(), "no candidate");
    const PeriodCandidate &best = search.candidates.front();
    const double expected = period / bits;
    // The error of one row adds up over all rows. 2^18 samples of 61.25 make about 4280 rows, so
    // the period may be off by no more than about 0.00012.
    const double rows = double(samples.size()) / expected;
    QVERIFY2(std::abs(best.period - expected) * rows < 0.5,
             qPrintable(QStringLiteral("found %1, expected %2, drift %3 samples")
                            .arg(best.period, 0, 'f', 9)
                            .arg(expected)
                            .arg(std::abs(best.period - expected) * rows)));
    QVERIFY(best.score > 0 && best.score <= 1);
    QVERIFY2(best.hasPhase(), "no phase");
    // One sample of slack is allowed, and measured round the circle, because a frame start at 0
    // may also be told as a phase just under the period.
    QVERIFY2(circularDistance(best.phase, phase / bits, expected) <= 1.0,
             qPrintable(QStringLiteral("phase %1, expected %2").arg(best.phase).arg(phase / bits)));
    // No multiple of the period is offered beside it.
    for (size_t i = 1; i < search.candidates.size(); ++i) {
        // The distance to the nearest whole ratio is turned back into samples before it is judged.
        // For 61.25 a candidate of 122.5 has ratio 2 and distance 0, which fails; half the period,
        // 30.625, is 30.625 samples away and passes.
        const double ratio = search.candidates[i].period / expected;
        QVERIFY2(std::abs(ratio - std::round(ratio)) * expected > 1.0,
                 qPrintable(QStringLiteral("multiple %1 offered").arg(search.candidates[i].period)));
    }
}

void TestPeriodFinder::randomStreamsGiveNothing_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("bits");
    QTest::addColumn<quint32>("seed");

    const int lengths[] = {1 << 10, 1 << 14, 1 << 17, 1 << 20};
    const int bits[] = {1, 1, 3, 8};
    // The two indices run through all sixteen pairs of table entries in any sixteen seeds in a
    // row. Seed 13, for example, takes lengths[1], 2^14, and bits[3], 8. Width 1 stands in the
    // table twice and so gets more of the seeds.
    for (quint32 seed = 1; seed <= 24; ++seed) {
        const int length = lengths[seed % 4];
        const int b = bits[(seed / 4) % 4];
        QTest::newRow(qPrintable(QStringLiteral("seed %1, %2 characters, Bit %3").arg(seed).arg(length).arg(b)))
            << length << b << seed;
    }
}

void TestPeriodFinder::randomStreamsGiveNothing()
{
    QFETCH(int, length);
    QFETCH(int, bits);
    QFETCH(quint32, seed);

    QRandomGenerator random(seed);
    QByteArray characters(length, '0');
    for (char &c : characters)
        c = char('0' + random.bounded(2));
    const QVector<quint8> samples = samplesOf(characters, bits);
    const PeriodSearch search = findPeriods(samples.constData(), samples.size(), bits);
    QVERIFY(!search.cancelled);
    if (!search.candidates.empty())
        QFAIL(qPrintable(QStringLiteral("found %1 with score %2")
                             .arg(search.candidates.front().period)
                             .arg(search.candidates.front().score)));
}

void TestPeriodFinder::constantStreamGivesNothing()
{
    // Every shift of a constant stream matches, so a perfect match must not count as a period. The
    // same call is then made with 3 samples and with a null pointer and size 0, where there is no
    // room for a repeat.
    const QVector<quint8> samples(1 << 16, 1);
    QVERIFY(findPeriods(samples.constData(), samples.size(), 1).candidates.empty());
    QVERIFY(findPeriods(samples.constData(), 3, 1).candidates.empty());
    QVERIFY(findPeriods(nullptr, 0, 1).candidates.empty());
    // One value of several characters: the characters repeat every sample,
    // so every whole number of samples would do and none is offered.
    const QVector<quint8> threes(1 << 15, 3);
    QVERIFY(findPeriods(threes.constData(), threes.size(), 3).candidates.empty());
}

void TestPeriodFinder::uartPhaseIsTheStartBit_data()
{
    QTest::addColumn<int>("offset"); // characters before the first start bit
    QTest::newRow("from a start bit") << 0;
    QTest::newRow("3 characters in") << 3;
    QTest::newRow("from a stop bit") << 9;
}

// Each frame of ten characters has two fixed places, the 0 in front and the 1 at the end. Both are
// equally regular, so the test asks for more than the period: the phase must point at the 0.
void TestPeriodFinder::uartPhaseIsTheStartBit()
{
    QFETCH(int, offset);
    // Bytes sent back to back: a start bit 0, eight data bits, a stop bit 1.
    QRandomGenerator random(7);
    QByteArray characters;
    while (characters.size() < (1 << 18)) {
        characters += '0';
        for (int b = 0; b < 8; ++b)
            characters += char('0' + random.bounded(2));
        characters += '1';
    }
    // Dropping 10 - offset characters leaves `offset` of them before the next start bit. Offset 3
    // drops seven, which leaves two data bits and the stop bit in front.
    characters = characters.mid((10 - offset) % 10);
    const QVector<quint8> samples = samplesOf(characters, 1);
    const PeriodSearch search = findPeriods(samples.constData(), samples.size(), 1);
    QVERIFY(!search.candidates.empty());
    const PeriodCandidate &best = search.candidates.front();
    QCOMPARE(best.period, 10.0);
    QVERIFY(best.hasPhase());
    QCOMPARE(best.firstFrameStart(), qint64(offset));
}

// The header lengths put the first sample both on and off a multiple of the sample size: 44 % 2 is
// 0, 45 % 2 is 1, 58 % 3 is 1 and 80 % 3 is 2.
void TestPeriodFinder::pcmSampleFrameComesFirst_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sampleBytes");
    QTest::addColumn<int>("header"); // bytes before the first sample
    QTest::newRow("mono 16-bit") << 1 << 2 << 45;
    QTest::newRow("stereo 16-bit") << 2 << 2 << 44;
    QTest::newRow("stereo 24-bit") << 2 << 3 << 80;
    QTest::newRow("mono 24-bit") << 1 << 3 << 58;
}

void TestPeriodFinder::pcmSampleFrameComesFirst()
{
    QFETCH(int, channels);
    QFETCH(int, sampleBytes);
    QFETCH(int, header);
    // Little-endian signed PCM at 8000 samples a second of 440 Hz and 660 Hz
    // tones with a little noise: the tones repeat exactly every 400 frames,
    // which is content; the frame is channels x sample bytes.
    QRandomGenerator random(11);
    QVector<quint8> bytes(header);
    for (quint8 &b : bytes)
        b = quint8(random.bounded(256));
    // Full scale is 2^15 for two bytes and 2^23 for three. The tone uses half of it, so the noise
    // added below cannot push a value out of range.
    const double full = std::ldexp(1.0, 8 * sampleBytes - 1);
    for (int i = 0; i < 16000; ++i) {
        for (int ch = 0; ch < channels; ++ch) {
            const double hz = ch == 0 ? 440.0 : 660.0;
            const double wave = 0.5 * std::sin(2 * M_PI * hz * i / 8000.0);
            // The upper bound is exclusive, so the noise is -2 to 2. The cast to quint64 below
            // keeps the two's complement bits of a negative value: -2 in two bytes is written as
            // FE FF.
            const qint64 value = qint64(std::llround(wave * full)) + random.bounded(-2, 3);
            for (int b = 0; b < sampleBytes; ++b)
                bytes.push_back(quint8(quint64(value) >> (8 * b)));
        }
    }
    const PeriodSearch search = findPeriods(bytes.constData(), bytes.size(), 8);
    QVERIFY(!search.candidates.empty());
    const PeriodCandidate &best = search.candidates.front();
    // After 400 frames the tones have run 22 and 33 whole cycles, so stereo 16-bit data also
    // repeats every 1600 bytes. The 4 bytes of one frame must still come first.
    QCOMPARE(best.period, double(channels * sampleBytes));
    // The data shows where a sample starts, not which channel is the first.
    QVERIFY(best.hasPhase());
    // Only the remainder is compared, as a start one channel later is accepted too: for stereo
    // 16-bit, 44 and 46 both leave 0.
    QCOMPARE(best.firstFrameStart() % sampleBytes, qint64(header % sampleBytes));
}

// The callback agrees twice and refuses on its third call. A count of exactly 3 shows that it is
// not asked again after the refusal, and a cancelled search hands out no partial list.
void TestPeriodFinder::cancelStops()
{
    FrameStream stream;
    stream.length = 1 << 20;
    const QVector<quint8> samples = samplesOf(stream.characters(), 1);
    int calls = 0;
    const PeriodSearch search = findPeriods(samples.constData(), samples.size(), 1, [&](int percent) {
        Q_UNUSED(percent)
        return ++calls < 3;
    });
    QVERIFY(search.cancelled);
    QCOMPARE(calls, 3);
    QVERIFY(search.candidates.empty());

    // Progress runs forward from 0 and the search ends with its answer.
    int last = -1;
    // Once false, the flag stays false whatever comes later. Equal percentages in a row are
    // allowed, and starting `last` at -1 lets the first report be 0.
    bool forward = true;
    const PeriodSearch whole = findPeriods(samples.constData(), samples.size(), 1, [&](int percent) {
        forward = forward && percent >= last && percent <= 100;
        last = percent;
        return true;
    });
    QVERIFY(forward);
    QVERIFY(!whole.cancelled);
    QVERIFY(!whole.candidates.empty());
}

// The expected decimals follow from the row count. 2^31 samples of 61.25 are about 35 million
// rows: nine decimals move the last row by 0.018, eight would move it by 0.18. At period 2 there
// are 2^30 rows, and ten decimals give 0.054. The small load has 2400 rows, where five would do,
// yet six are expected.
void TestPeriodFinder::decimalsMeetTheDriftRule_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("decimals");

    QTest::newRow("small load") << 61.25 << qint64(147000) << 6;
    QTest::newRow("2^31 samples of 61.25") << 61.25 << (qint64(1) << 31) << 9;
    QTest::newRow("2^31 samples of 2") << 2.0 << (qint64(1) << 31) << 10;
}

void TestPeriodFinder::decimalsMeetTheDriftRule()
{
    QFETCH(double, period);
    QFETCH(qint64, count);
    QFETCH(int, decimals);
    QCOMPARE(periodDecimals(period, count), decimals);
    // The rounding of the printed value moves the last row by under a tenth.
    QVERIFY(0.5 * std::pow(10.0, -decimals) * double(count) / period < 0.1);
}

// No window is needed here, so the tests run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestPeriodFinder)
#include "tst_periodfinder.moc"
