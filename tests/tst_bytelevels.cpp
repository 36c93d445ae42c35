#include "bytelevels.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

// Where a row or a frame starts after padding or a header, over generated
// bytes.
class TestByteLevels : public QObject
{
    Q_OBJECT

private slots:
    void rowStartAfterPadding_data();
    void rowStartAfterPadding();
    void rowStartAfterHeader_data();
    void rowStartAfterHeader();
    void frameStartAfterHeader_data();
    void frameStartAfterHeader();
};

void TestByteLevels::rowStartAfterPadding_data()
{
    QTest::addColumn<int>("header");   // bytes before the first row
    QTest::addColumn<int>("content");  // bytes of a row before its padding
    QTest::addColumn<int>("padding");  // zero bytes ending a row
    QTest::addColumn<int>("sync");     // a fixed byte at the row start, or -1
    QTest::addColumn<qint64>("start"); // the character expected, or -1

    QTest::newRow("2 padding bytes after a 54-byte header") << 54 << 210 << 2 << -1 << qint64(8 * 54);
    QTest::newRow("padding across the fold's end") << 1 << 100 << 2 << -1 << qint64(8);
    QTest::newRow("1 padding byte") << 3 << 303 << 1 << -1 << qint64(8 * 3);
    QTest::newRow("3 padding bytes, no header") << 0 << 117 << 3 << -1 << qint64(0);
    QTest::newRow("no padding") << 15 << 450 << 0 << -1 << qint64(-1);
    QTest::newRow("a run too long for padding") << 20 << 100 << 4 << -1 << qint64(-1);
    QTest::newRow("a sync byte marks the start better") << 0 << 185 << 3 << 0x47 << qint64(-1);
}

void TestByteLevels::rowStartAfterPadding()
{
    QFETCH(int, header);
    QFETCH(int, content);
    QFETCH(int, padding);
    QFETCH(int, sync);
    QFETCH(qint64, start);

    QRandomGenerator random(5);
    QVector<quint8> bytes(header);
    for (quint8 &b : bytes)
        b = quint8(random.bounded(256));
    for (int row = 0; row < 80; ++row) {
        for (int i = 0; i < content; ++i)
            bytes.push_back(sync >= 0 && i == 0 ? quint8(sync) : quint8(random.bounded(1, 256)));
        for (int i = 0; i < padding; ++i)
            bytes.push_back(0);
    }
    const CharSignal signal(bytes.constData(), bytes.size(), 8);
    const qint64 frame = content + padding;
    QCOMPARE(::rowStartAfterPadding(signal, frame), start);
    // A fold at another length sees no padding.
    if (start >= 0)
        QCOMPARE(::rowStartAfterPadding(signal, frame + 1), qint64(-1));
}

void TestByteLevels::rowStartAfterHeader_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("row");      // bytes
    QTest::addColumn<bool>("smooth");  // each row like the one before, as a picture's
    QTest::addColumn<qint64>("start"); // the character expected, or -1

    QTest::newRow("a PPM header") << QByteArray("P6\n150 112\n255\n") << 450 << true << qint64(8 * 15);
    QTest::newRow("a header longer than a row")
        << QByteArray("P5\n# a comment line that runs on past the end of one row\n40 40\n255\n") << 40 << true
        << qint64(8 * (67 % 40)); // 67 header bytes
    QTest::newRow("no header") << QByteArray() << 273 << true << qint64(-1);
    QTest::newRow("rows unlike each other") << QByteArray("P6\n91 91\n255\n") << 273 << false << qint64(-1);
}

void TestByteLevels::rowStartAfterHeader()
{
    QFETCH(QByteArray, header);
    QFETCH(int, row);
    QFETCH(bool, smooth);
    QFETCH(qint64, start);

    QRandomGenerator random(9);
    QVector<quint8> bytes(header.begin(), header.end());
    // A diagonal gradient with a little noise: each row a shade on from
    // the one before.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < row; ++x)
            bytes.push_back(smooth ? quint8(100 + (x + y) % 50 + random.bounded(3)) : quint8(random.bounded(256)));
    }
    const CharSignal signal(bytes.constData(), bytes.size(), 8);
    QCOMPARE(::rowStartAfterHeader(signal, row), start);
}

void TestByteLevels::frameStartAfterHeader_data()
{
    QTest::addColumn<int>("header");      // random bytes before the first frame
    QTest::addColumn<int>("channels");    // of one tone, alike
    QTest::addColumn<int>("sampleBytes"); // little-endian, signed from 2 bytes on
    QTest::addColumn<bool>("zeroEnd");    // the header ends in zero bytes, as a small length does
    QTest::addColumn<bool>("tone");       // false: random bytes after the header
    QTest::addColumn<qint64>("start");    // the character expected, or -1

    QTest::newRow("stereo 8-bit after 44 bytes") << 44 << 2 << 1 << false << true << qint64(0);
    QTest::newRow("stereo 16-bit after 44 bytes") << 44 << 2 << 2 << false << true << qint64(0);
    QTest::newRow("a header end that fits the first sample") << 44 << 2 << 2 << true << true << qint64(0);
    QTest::newRow("stereo 16-bit after 52 bytes") << 52 << 2 << 2 << false << true << qint64(0);
    QTest::newRow("stereo 24-bit after 80 bytes") << 80 << 2 << 3 << false << true << qint64(8 * 2);
    QTest::newRow("stereo 24-bit after 86 bytes") << 86 << 2 << 3 << true << true << qint64(8 * 2);
    QTest::newRow("stereo 24-bit after 90 bytes") << 90 << 2 << 3 << false << true << qint64(0);
    QTest::newRow("mono 16-bit after 45 bytes") << 45 << 1 << 2 << false << true << qint64(8);
    QTest::newRow("mono 24-bit after 58 bytes") << 58 << 1 << 3 << false << true << qint64(8);
    QTest::newRow("no header") << 0 << 2 << 2 << false << true << qint64(-1);
    QTest::newRow("random bytes") << 44 << 2 << 2 << false << false << qint64(-1);
}

void TestByteLevels::frameStartAfterHeader()
{
    QFETCH(int, header);
    QFETCH(int, channels);
    QFETCH(int, sampleBytes);
    QFETCH(bool, zeroEnd);
    QFETCH(bool, tone);
    QFETCH(qint64, start);

    QRandomGenerator random(13);
    QVector<quint8> bytes(header);
    for (int i = 0; i < header; ++i)
        bytes[i] = zeroEnd && i >= header - 2 ? 0 : quint8(random.bounded(256));
    // 440 Hz at 8000 frames a second with a little noise, from a zero crossing.
    const double full = std::ldexp(1.0, 8 * sampleBytes - 1);
    for (int i = 0; i < 12000; ++i) {
        for (int ch = 0; ch < channels; ++ch) {
            const double wave = 0.5 * std::sin(2 * M_PI * 440.0 * i / 8000.0) + 0.01 * (random.generateDouble() - 0.5);
            qint64 value = qint64(std::floor(wave * (full - 1)));
            if (sampleBytes == 1)
                value += 128;
            for (int b = 0; b < sampleBytes; ++b)
                bytes.push_back(tone ? quint8(quint64(value) >> (8 * b)) : quint8(random.bounded(256)));
        }
    }
    const CharSignal signal(bytes.constData(), bytes.size(), 8);
    const qint64 frame = channels * sampleBytes;
    // Where one channel's samples start, as the sample frame's columns show.
    const qint64 sampleStart = header % sampleBytes;
    QCOMPARE(::frameStartAfterHeader(signal, frame, sampleStart, sampleBytes), start);
}

QTEST_GUILESS_MAIN(TestByteLevels)
#include "tst_bytelevels.moc"
