/*
 * Checks the arithmetic that turns a selection into a place in the file, without a window or a
 * file. The byte position is (startSample + selStart) * bitsPerSample, and the character count is
 * selLength * bitsPerSample, held between 0 and largestCopy. The rows put each factor near the
 * limits of int, where a product worked out in 32 bits would go wrong.
 */
#include "copyrange.h"

#include <QtTest>

#include <limits>

class TestCopyRange : public QObject
{
    Q_OBJECT
private slots:
    void range_data();
    void range();
};

void TestCopyRange::range_data()
{
    QTest::addColumn<qint64>("startSample");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("bitsPerSample");
    QTest::addColumn<qint64>("bytePosition");
    QTest::addColumn<qint64>("characterCount");

    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr qint64 two28 = qint64(1) << 28;

    QTest::newRow("small") << qint64(10) << 3 << 3 << 2 << qint64(26) << qint64(6);
    QTest::newRow("one bit") << qint64(0) << 7 << 1 << 1 << qint64(7) << qint64(1);
    // The position is still worked out, (5 + 4) * 3 = 27, though there is nothing to read there.
    QTest::newRow("length 0") << qint64(5) << 4 << 0 << 3 << qint64(27) << qint64(0);
    // A negative length counts as 0 and does not move the position back.
    QTest::newRow("negative length") << qint64(0) << 4 << -3 << 8 << qint64(32) << qint64(0);
    QTest::newRow("start above 2^28, 8 bits") << two28 + 16 << 5 << 2 << 8 << (two28 + 21) * 8 << qint64(16);
    QTest::newRow("selection above 2^28, 8 bits")
        << qint64(0) << int(two28) + 1 << 4 << 8 << (two28 + 1) * 8 << qint64(32);
    QTest::newRow("past 2^32") << qint64(intMax) << intMax << 1 << 8 << (qint64(intMax) * 2) * 8 << qint64(8);
    // 536870911 * 8 = 4294967288 would wrap to -8 in 32 bits and so pass for an empty selection;
    // the limit has to apply to the 64-bit product.
    QTest::newRow("selLength times bits past int") << qint64(0) << 0 << intMax / 4 << 8 << qint64(0) << largestCopy;
    QTest::newRow("largest selection") << qint64(0) << 0 << intMax << 8 << qint64(0) << largestCopy;
    // With one bit per sample the length is the count, so this row and the next two stand on the
    // limit, one above it and one below it.
    QTest::newRow("exactly largestCopy") << qint64(0) << 0 << int(largestCopy) << 1 << qint64(0) << largestCopy;
    QTest::newRow("one above largestCopy") << qint64(0) << 0 << int(largestCopy) + 1 << 1 << qint64(0) << largestCopy;
    QTest::newRow("just below largestCopy")
        << qint64(0) << 0 << int(largestCopy) - 1 << 1 << qint64(0) << largestCopy - 1;
}

void TestCopyRange::range()
{
    QFETCH(qint64, startSample);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, bitsPerSample);
    QFETCH(qint64, bytePosition);
    QFETCH(qint64, characterCount);

    const CopyRange range = copyRange(startSample, selStart, selLength, bitsPerSample);
    QCOMPARE(range.bytePosition, bytePosition);
    QCOMPARE(range.characterCount, characterCount);
}

QTEST_GUILESS_MAIN(TestCopyRange)
#include "tst_copyrange.moc"
