#include "bytelevels.h"

#include <QRandomGenerator>
#include <QtTest>

// Where a row that ends in padding starts, over generated rows of bytes.
class TestByteLevels : public QObject
{
    Q_OBJECT

private slots:
    void rowStartAfterPadding_data();
    void rowStartAfterPadding();
    void rowStartAfterHeader_data();
    void rowStartAfterHeader();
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

QTEST_GUILESS_MAIN(TestByteLevels)
#include "tst_bytelevels.moc"
