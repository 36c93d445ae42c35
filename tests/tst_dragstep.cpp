/*
 * Checks the arithmetic that turns mouse pixels, strip drags and sample counts into positions,
 * offsets and scroll limits, with no window involved. The _data functions list named rows of
 * inputs and expected results; QtTest runs the function of the same name once per row, and QFETCH
 * reads the values back by column name and type, so both halves must change together. The rows sit
 * on edges such as fractional periods, negative steps and values past 32 bits.
 */
#include "viewgeometry.h"

#include <QtTest>

#include <limits>

// The pure pieces behind the mouse: the whole-point column, the drag step of
// a strip and the vertical fit rule.
class TestDragStep : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void wholePointColumn_data();
    void wholePointColumn();
    void draggedOffset_data();
    void draggedOffset();
    void rowsFitHeight_data();
    void rowsFitHeight();
};

void TestDragStep::wholePointColumn_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("wholePosition");
    QTest::addColumn<double>("exactPosition");

    // Point 10: both mappings share the row; only the column differs.
    QTest::newRow("fractional row 1, x 7") << 2.5 << QPoint(7, 15) << 0 << 2.5 << 3.2;
    // Row 1 starts at sample 2.5 and x 13 is 1.3 points in: the whole column adds 1 for 3.5, the
    // exact mapping adds 1.3 for 3.8.
    QTest::newRow("fractional row 1, x 13") << 2.5 << QPoint(13, 15) << 1 << 3.5 << 3.8;
    QTest::newRow("whole period") << 4.0 << QPoint(37, 29) << 3 << 11.0 << 11.7;
    QTest::newRow("point edge") << 4.0 << QPoint(30, 0) << 3 << 3.0 << 3.0;
}

void TestDragStep::wholePointColumn()
{
    QFETCH(double, period);
    QFETCH(QPoint, pixel);
    QFETCH(int, column);
    QFETCH(double, wholePosition);
    QFETCH(double, exactPosition);

    ViewGeometry g;
    g.period = period;
    g.pointSize = 10;
    QCOMPARE(g.wholePointColumnAt(pixel.x()), qint64(column));
    QCOMPARE(g.wholePointPosition(pixel.x(), pixel.y()), wholePosition);
    QCOMPARE(g.exactPosition(pixel.x(), pixel.y()), exactPosition);
    // Cut to a sample index, the whole-point position must not lie past the exact one: in the
    // first row 2.5 gives 2 and 3.2 gives 3.
    QVERIFY(int(g.wholePointPosition(pixel.x(), pixel.y())) <= int(g.exactPosition(pixel.x(), pixel.y())));
}

void TestDragStep::draggedOffset_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("scale");
    QTest::addColumn<qint64>("result");

    QTest::newRow("still") << qint64(40) << 0 << 0.25 << qint64(40);
    QTest::newRow("exact step right") << qint64(40) << 3 << 0.25 << qint64(52);
    QTest::newRow("exact step left") << qint64(40) << -3 << 0.25 << qint64(28);
    // A share of 2.5 content pixels: right adds 2, left takes away 3.
    QTest::newRow("fraction right") << qint64(40) << 1 << 0.4 << qint64(42);
    QTest::newRow("fraction left") << qint64(40) << -1 << 0.4 << qint64(37);
    // Below zero the cut goes toward zero, up to the clamp that follows.
    QTest::newRow("fraction below zero") << qint64(1) << -1 << 0.4 << qint64(-1);
    // An infinite scale makes the step 25 / infinity = 0. A scale of zero would make it infinite,
    // yet must leave the offset alone too.
    QTest::newRow("no content height") << qint64(40) << 25 << std::numeric_limits<double>::infinity() << qint64(40);
    QTest::newRow("strip of no length") << qint64(40) << 25 << 0.0 << qint64(40);
    // 2^31 samples at period 2 and point 40: the content is 4.3e10 pixels
    // high, so a strip pixel moves some 2^30 of them.
    QTest::newRow("past the int range") << qint64(2147483000) << 1000 << 0x1p-30
                                        << qint64(2147483000) + 1000 * (qint64(1) << 30);
    QTest::newRow("from past the int range back")
        << qint64(40000000000) << -10 << 0x1p-30 << qint64(40000000000) - 10 * (qint64(1) << 30);
    // 100 / 1e-30 is 1e32, more than a qint64 holds, so the result has to stop at 2^61.
    QTest::newRow("saturates high") << qint64(0) << 100 << 1e-30 << (qint64(1) << 61);
    QTest::newRow("saturates low") << qint64(0) << -100 << 1e-30 << -(qint64(1) << 61);
}

void TestDragStep::draggedOffset()
{
    QFETCH(qint64, offset);
    QFETCH(int, delta);
    QFETCH(double, scale);
    QFETCH(qint64, result);
    // The leading :: picks the free function; without it the name would mean this test's own
    // member.
    QCOMPARE(::draggedOffset(offset, delta, scale), result);
}

void TestDragStep::rowsFitHeight_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("viewHeight");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<double>("limitY");

    QTest::newRow("no samples") << 0 << 2.0 << 5 << 0 << true << 0.0;
    QTest::newRow("exactly the height") << 40 << 4.0 << 10 << 100 << true << 0.0;
    // 44 / 4 is 11 rows of 10 pixels, 110 in all, which leaves 10 to scroll in a view of 100.
    QTest::newRow("one row more") << 44 << 4.0 << 10 << 100 << false << 10.0;
    // The fractional rows fit where the whole rows reach beyond the view.
    QTest::newRow("fractional last row") << 99 << 7.0 << 7 << 100 << true << 5.0;
    // The fractional rows end at 99 pixels, one too many for 98. limitY counts 15 whole rows, so
    // it is 105 - 98 = 7.
    QTest::newRow("fractional, one pixel short") << 99 << 7.0 << 7 << 98 << false << 7.0;
}

void TestDragStep::rowsFitHeight()
{
    QFETCH(int, count);
    QFETCH(double, period);
    QFETCH(int, pointSize);
    QFETCH(int, viewHeight);
    QFETCH(bool, fits);
    QFETCH(double, limitY);

    ViewGeometry g;
    g.sampleCount = count;
    g.period = period;
    g.pointSize = pointSize;
    g.viewHeight = viewHeight;
    QCOMPARE(g.rowsFitHeight(), fits);
    QCOMPARE(g.limitY(), limitY);
}

QTEST_GUILESS_MAIN(TestDragStep)
#include "tst_dragstep.moc"
