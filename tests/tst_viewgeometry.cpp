#include "viewgeometry.h"

#include <QtTest>

#include <cmath>
#include <limits>

// The bit view's geometry without a widget: rows of a fractional period,
// pixel-to-sample mappings, scroll limits, the offset clamp and the thumbs.
class TestViewGeometry : public QObject
{
    Q_OBJECT

private slots:
    void sampleRows_data();
    void sampleRows();
    void cellsOfPointerPositions_data();
    void cellsOfPointerPositions();
    void rowBounds_data();
    void rowBounds();
    void samplesInColumns_data();
    void samplesInColumns();
    void extents_data();
    void extents();
    void pixelMapping_data();
    void pixelMapping();
    void clamp_data();
    void clamp();
    void clampedPlace_data();
    void clampedPlace();
    void thumbs_data();
    void thumbs();
    void lastRowOfLongestLoad_data();
    void lastRowOfLongestLoad();
    void rowsPastTwoToThe32_data();
    void rowsPastTwoToThe32();
    void zoomedAround_data();
    void zoomedAround();
    void pointSizeToFit_data();
    void pointSizeToFit();
};

Q_DECLARE_METATYPE(ViewPlace)

namespace {

ViewGeometry geometry(double period, int pointSize, qint64 sampleCount = 0, int viewWidth = 0, int viewHeight = 0)
{
    ViewGeometry g;
    g.period = period;
    g.pointSize = pointSize;
    g.sampleCount = sampleCount;
    g.viewWidth = viewWidth;
    g.viewHeight = viewHeight;
    return g;
}

} // namespace

void TestViewGeometry::sampleRows_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("sample");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // S = 2.5: rows begin at 0, 2.5, 5, 7.5; samples 2 and 7 straddle a
    // boundary and belong to the upper row.
    QTest::newRow("2.5 first") << 2.5 << 0 << 0 << 0;
    QTest::newRow("2.5 sample 1") << 2.5 << 1 << 0 << 1;
    QTest::newRow("2.5 straddling 2") << 2.5 << 2 << 0 << 2;
    QTest::newRow("2.5 sample 3") << 2.5 << 3 << 1 << 0;
    QTest::newRow("2.5 sample 4") << 2.5 << 4 << 1 << 1;
    QTest::newRow("2.5 sample 5") << 2.5 << 5 << 2 << 0;
    QTest::newRow("2.5 straddling 7") << 2.5 << 7 << 2 << 2;
    QTest::newRow("2.5 sample 9") << 2.5 << 9 << 3 << 1;
    // S = 4: whole rows of four.
    QTest::newRow("4 first") << 4.0 << 0 << 0 << 0;
    QTest::newRow("4 end of row 0") << 4.0 << 3 << 0 << 3;
    QTest::newRow("4 sample 5") << 4.0 << 5 << 1 << 1;
    QTest::newRow("4 sample 15") << 4.0 << 15 << 3 << 3;
    QTest::newRow("4 sample 16") << 4.0 << 16 << 4 << 0;
    // The sample at 61.25: the last row starts at 146 938.75, so sample
    // 146 939 is drawn in its column 0 (pos mod 61 would say 51).
    QTest::newRow("61.25 last row") << 61.25 << 146939 << 2399 << 0;
    QTest::newRow("61.25 straddling into it") << 61.25 << 146938 << 2398 << 60;
    QTest::newRow("61.25 sample 200") << 61.25 << 200 << 3 << 16;
    // 339 / 11.3 rounds to 29.999..., yet row 30 starts at 339.0 exactly
    // and draws sample 339 first.
    QTest::newRow("11.3 quotient rounded down") << 11.3 << 339 << 30 << 0;
    // 1017 / 11.3 rounds to 90.0, yet row 90 starts just after 1017: the
    // sample begins at the end of row 89.
    QTest::newRow("11.3 quotient rounded up") << 11.3 << 1017 << 89 << 11;
}

void TestViewGeometry::sampleRows()
{
    QFETCH(double, period);
    QFETCH(int, sample);
    QFETCH(int, row);
    QFETCH(int, column);
    const ViewGeometry g = geometry(period, 5, 100);
    QCOMPARE(g.rowOf(sample), row);
    QCOMPARE(g.columnOf(sample), column);
    const PointCell cell = g.cellAt(sample);
    QCOMPARE(cell.row, qint64(row));
    QCOMPARE(cell.column, qint64(column));
    // The row's own start decides, as in the drawing.
    QVERIFY(double(row) * period <= sample && sample < double(row + 1) * period);
    // A straddling sample lies between the rows' whole samples.
    QVERIFY(sample > g.lastOfRow(row - 1));
    QVERIFY(sample < g.firstOfRow(row + 1));
}

void TestViewGeometry::cellsOfPointerPositions_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("contentX");
    QTest::addColumn<int>("contentY");

    QTest::newRow("61.25, row 2399, left point") << 61.25 << 5 << 2 << 2399 * 5;
    QTest::newRow("61.25, row 2399, second point") << 61.25 << 5 << 5 << 2399 * 5 + 4;
    QTest::newRow("61.25, last column") << 61.25 << 5 << 305 << 17 * 5;
    QTest::newRow("2.5, point 1") << 2.5 << 1 << 2 << 7;
    QTest::newRow("11.3, row 30") << 11.3 << 3 << 0 << 90;
    QTest::newRow("11.3, row 90") << 11.3 << 3 << 33 << 270;
    QTest::newRow("9 decimals") << 61.123456789 << 7 << 400 << 7 * 123456;
}

// The mouse's cell is the point under the pointer, read back through the
// same mapping as the keys' cell of a sample.
void TestViewGeometry::cellsOfPointerPositions()
{
    QFETCH(double, period);
    QFETCH(int, pointSize);
    QFETCH(int, contentX);
    QFETCH(int, contentY);
    const ViewGeometry g = geometry(period, pointSize, 100);
    const PointCell cell = g.cellAt(g.exactPosition(contentX, contentY));
    QCOMPARE(cell.column, g.wholePointColumnAt(contentX));
    QCOMPARE(cell.row, g.pointRowAt(contentY));
}

void TestViewGeometry::rowBounds_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    QTest::newRow("2.5 row 0") << 2.5 << 0 << 0 << 1;
    QTest::newRow("2.5 row 1") << 2.5 << 1 << 3 << 4;
    QTest::newRow("2.5 row 2") << 2.5 << 2 << 5 << 6;
    QTest::newRow("2.5 row 3") << 2.5 << 3 << 8 << 9;
    QTest::newRow("4 row 0") << 4.0 << 0 << 0 << 3;
    QTest::newRow("4 row 1") << 4.0 << 1 << 4 << 7;
    QTest::newRow("4 row 7") << 4.0 << 7 << 28 << 31;
    QTest::newRow("61.25 row 3") << 61.25 << 3 << 184 << 244;
}

void TestViewGeometry::rowBounds()
{
    QFETCH(double, period);
    QFETCH(int, row);
    const ViewGeometry g = geometry(period, 5, 1000);
    QTEST(int(g.firstOfRow(row)), "first");
    QTEST(int(g.lastOfRow(row)), "last");
}

void TestViewGeometry::samplesInColumns_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("sample");

    // Row 1 of 2.5 begins at 2.5: samples 3 and 4 start in its columns 0
    // and 1; none starts in its column 2 (5 begins row 2), so the row's
    // last stands in.
    QTest::newRow("2.5 row 1 column 0") << 2.5 << 1 << 0 << 3;
    QTest::newRow("2.5 row 1 column 1") << 2.5 << 1 << 1 << 4;
    QTest::newRow("2.5 row 1 column 2") << 2.5 << 1 << 2 << 4;
    // Row 0 of 2.5 ends on the straddling sample 2, which it draws first.
    QTest::newRow("2.5 row 0 column 2") << 2.5 << 0 << 2 << 2;
    // Row 4 of 61.25 begins at 245 and holds 62 samples; row 3 only 61.
    QTest::newRow("61.25 row 4 column 61") << 61.25 << 4 << 61 << 306;
    QTest::newRow("61.25 row 3 column 61") << 61.25 << 3 << 61 << 244;
    QTest::newRow("61.25 row 1 column 0") << 61.25 << 1 << 0 << 62;
    QTest::newRow("4 row 7 column 3") << 4.0 << 7 << 3 << 31;
}

// Each sample found lies where cellAt puts it: in the asked column where
// the row has it, else as the row's last.
void TestViewGeometry::samplesInColumns()
{
    QFETCH(double, period);
    QFETCH(int, row);
    QFETCH(int, column);
    const ViewGeometry g = geometry(period, 5, 1000);
    const int sample = g.sampleInColumn(row, column);
    QTEST(sample, "sample");
    QCOMPARE(g.cellAt(sample).row, qint64(row));
    QVERIFY(g.cellAt(sample).column <= column);
}

void TestViewGeometry::extents_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("sampleCount");
    QTest::addColumn<int>("viewWidth");
    QTest::addColumn<int>("viewHeight");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<double>("contentWidth");
    QTest::addColumn<double>("contentHeight");
    QTest::addColumn<double>("limitX");
    QTest::addColumn<double>("limitY");

    QTest::newRow("worked example") << 2.5 << 5 << 10 << 100 << 50 << 4 << 12.5 << 20.0 << -87.5 << -30.0;
    // 11 / 2.5 = 4.4 rows: the limit counts 5 whole rows, the strip 4.4.
    QTest::newRow("partial last row") << 2.5 << 5 << 11 << 10 << 10 << 5 << 12.5 << 22.0 << 2.5 << 15.0;
    QTest::newRow("whole period") << 4.0 << 5 << 8 << 10 << 5 << 2 << 20.0 << 10.0 << 10.0 << 5.0;
    QTest::newRow("one more sample") << 4.0 << 5 << 9 << 10 << 5 << 3 << 20.0 << 11.25 << 10.0 << 10.0;
    QTest::newRow("wide content") << 100.0 << 10 << 1000 << 300 << 50 << 10 << 1000.0 << 100.0 << 700.0 << 50.0;
    QTest::newRow("no samples") << 2.0 << 5 << 0 << 20 << 20 << 0 << 10.0 << 0.0 << -10.0 << -20.0;
}

void TestViewGeometry::extents()
{
    QFETCH(double, period);
    QFETCH(int, pointSize);
    QFETCH(int, sampleCount);
    QFETCH(int, viewWidth);
    QFETCH(int, viewHeight);
    const ViewGeometry g = geometry(period, pointSize, sampleCount, viewWidth, viewHeight);
    QTEST(int(g.rowCount()), "rowCount");
    QTEST(g.contentWidth(), "contentWidth");
    QTEST(g.contentHeight(), "contentHeight");
    QTEST(g.limitX(), "limitX");
    QTEST(g.limitY(), "limitY");
}

void TestViewGeometry::pixelMapping_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<qint64>("x");
    QTest::addColumn<qint64>("y");
    QTest::addColumn<qint64>("pointRow");
    QTest::addColumn<double>("exact");
    QTest::addColumn<double>("wholePoint");

    // The exact mapping is the drawing's; the whole-point one snaps to whole
    // points and may give the left neighbour.
    QTest::newRow("2.5 x3 row 1") << 2.5 << 10 << qint64(3) << qint64(10) << qint64(1) << 2.8 << 2.5;
    QTest::newRow("2.5 x7 row 1") << 2.5 << 10 << qint64(7) << qint64(19) << qint64(1) << 3.2 << 2.5;
    QTest::newRow("2.5 x12 row 1") << 2.5 << 10 << qint64(12) << qint64(15) << qint64(1) << 3.7 << 3.5;
    QTest::newRow("origin") << 2.5 << 10 << qint64(0) << qint64(0) << qint64(0) << 0.0 << 0.0;
    QTest::newRow("4 row 2") << 4.0 << 5 << qint64(17) << qint64(10) << qint64(2) << 11.4 << 11.0;
    QTest::newRow("point size 1") << 7.5 << 1 << qint64(3) << qint64(2) << qint64(2) << 18.0 << 18.0;
    // Content rows past 2^31 pixels: the last row of 2^31 - 1 samples at
    // period 2 and point 40 begins at pixel 40 * 1073741823.
    QTest::newRow("last row of a 2^31 load")
        << 2.0 << 40 << qint64(60) << qint64(42949672920) + 39 << qint64(1073741823) << 2147483647.5 << 2147483647.0;
    QTest::newRow("row just past 2^31 pixels")
        << 2.0 << 40 << qint64(0) << qint64(2147483648) << qint64(53687091) << 107374182.0 << 107374182.0;
}

void TestViewGeometry::pixelMapping()
{
    QFETCH(double, period);
    QFETCH(int, pointSize);
    QFETCH(qint64, x);
    QFETCH(qint64, y);
    QFETCH(double, exact);
    QFETCH(double, wholePoint);
    const ViewGeometry g = geometry(period, pointSize, 100);
    QTEST(g.pointRowAt(y), "pointRow");
    QVERIFY2(qAbs(g.exactPosition(x, y) - exact) < 1e-6, qPrintable(QString::number(g.exactPosition(x, y), 'f')));
    QCOMPARE(g.wholePointPosition(x, y), wholePoint);
    QCOMPARE(g.pointColumnAt(x), double(x) / pointSize);
}

void TestViewGeometry::clamp_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<double>("limit");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("inside") << qint64(5) << 10.0 << qint64(5);
    QTest::newRow("at the limit") << qint64(10) << 10.0 << qint64(10);
    QTest::newRow("beyond, fractional limit") << qint64(15) << 10.7 << qint64(10);
    QTest::newRow("just beyond the whole part") << qint64(11) << 10.9 << qint64(10);
    QTest::newRow("negative offset") << qint64(-3) << 10.0 << qint64(0);
    QTest::newRow("content narrower than view") << qint64(5) << -20.5 << qint64(0);
    QTest::newRow("zero limit") << qint64(1) << 0.0 << qint64(0);
    QTest::newRow("tiny fraction") << qint64(1) << 0.4 << qint64(0);
    // Limits past the int range are reached, not cut at 2^31 - 1.
    QTest::newRow("inside, past the int range") << qint64(3000000000) << 42949672160.0 << qint64(3000000000);
    QTest::newRow("beyond a limit past the int range")
        << std::numeric_limits<qint64>::max() << 42949672160.5 << qint64(42949672160);
    QTest::newRow("lowest offset") << std::numeric_limits<qint64>::min() << 100.0 << qint64(0);
}

void TestViewGeometry::clamp()
{
    QFETCH(qint64, offset);
    QFETCH(double, limit);
    QTEST(clampOffset(offset, limit), "expected");
}

void TestViewGeometry::clampedPlace_data()
{
    QTest::addColumn<int>("sampleCount");
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<ViewPlace>("place");
    QTest::addColumn<ViewPlace>("expected");

    // View 100 x 50 pixels throughout.
    QTest::newRow("inside stays") << 1000 << 40.0 << 5 << ViewPlace{20, 30, 500, 7} << ViewPlace{20, 30, 500, 7};
    // 50 M samples scrolled to the end, then a file of one sample.
    QTest::newRow("one sample after a long file")
        << 1 << 2.0 << 5 << ViewPlace{0, 124999950, 49999999, 49999990} << ViewPlace{0, 0, 0, 0};
    QTest::newRow("no samples") << 0 << 2.0 << 5 << ViewPlace{0, 400, 12, 3} << ViewPlace{0, 0, 0, 0};
    // Period 3000 scrolled to the right end, then period 2.
    QTest::newRow("shorter rows") << 3000 << 2.0 << 5 << ViewPlace{14900, 0, 2999, 2999} << ViewPlace{0, 0, 2999, 2999};
    // 3000 samples at period 999999: one row, nothing to scroll down.
    QTest::newRow("one long row") << 3000 << 999999.0 << 5 << ViewPlace{0, 7450, 2999, 0} << ViewPlace{0, 0, 2999, 0};
    QTest::newRow("longer rows keep the horizontal offset")
        << 3000 << 300.0 << 5 << ViewPlace{1400, 0, 10, 10} << ViewPlace{1400, 0, 10, 10};
    QTest::newRow("past the far edges") << 3000 << 300.0 << 5 << ViewPlace{1600, 100, 10, 10}
                                        << ViewPlace{1400, 0, 10, 10};
    QTest::newRow("negative values") << 3000 << 300.0 << 5 << ViewPlace{-5, -5, -1, -2} << ViewPlace{0, 0, 0, 0};
    // 2^31 - 1 samples at point 40: the last row's offset passes 2^35.
    QTest::newRow("longest load, bottom kept")
        << std::numeric_limits<int>::max() << 2.0 << 40 << ViewPlace{0, 42949672910, 2147483646, 2147483646}
        << ViewPlace{0, 42949672910, 2147483646, 2147483646};
    QTest::newRow("longest load, beyond the bottom")
        << std::numeric_limits<int>::max() << 2.0 << 40 << ViewPlace{0, 50000000000, 2147483646, 0}
        << ViewPlace{0, 42949672910, 2147483646, 0};
}

void TestViewGeometry::clampedPlace()
{
    QFETCH(int, sampleCount);
    QFETCH(double, period);
    QFETCH(int, pointSize);
    QFETCH(ViewPlace, place);
    QFETCH(ViewPlace, expected);

    const ViewPlace result = geometry(period, pointSize, sampleCount, 100, 50).clamped(place);
    QCOMPARE(result.offsetX, expected.offsetX);
    QCOMPARE(result.offsetY, expected.offsetY);
    QCOMPARE(result.cursor, expected.cursor);
    QCOMPARE(result.anchor, expected.anchor);
}

void TestViewGeometry::thumbs_data()
{
    QTest::addColumn<int>("stripLength");
    QTest::addColumn<double>("contentLength");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");

    QTest::newRow("very long content") << 788 << 1.0e7 << qint64(0) << 788 / 1.0e7 << 0 << 10;
    QTest::newRow("very long content, scrolled") << 512 << 1048576.0 << qint64(65536) << 1.0 / 2048 << 32 << 10;
    QTest::newRow("fitting content") << 788 << 500.0 << qint64(0) << 788 / 500.0 << 0 << 788;
    QTest::newRow("offset 100 at scale 0.5") << 400 << 800.0 << qint64(100) << 0.5 << 50 << 200;
    // N = 10, S = 2.5, P = 5: content 20 pixels high in a 40-pixel strip.
    QTest::newRow("vertical worked example") << 40 << 20.0 << qint64(0) << 2.0 << 0 << 40;
    QTest::newRow("truncated length") << 100 << 300.0 << qint64(31) << 100 / 300.0 << 10 << 33;
    QTest::newRow("thumb just below minimum") << 100 << 1100.0 << qint64(0) << 100 / 1100.0 << 0 << 10;
    // The bottom of 2^31 - 1 samples at point 40 in a 788-pixel strip: the
    // thumb of the minimum length ends at the strip's end.
    QTest::newRow("bottom of the longest load")
        << 788 << 42949672940.0 << qint64(42949672140) << 788 / 42949672940.0 << 778 << 10;
    QTest::newRow("middle of the longest load")
        << 788 << 42949672940.0 << qint64(21474836470) << 788 / 42949672940.0 << 394 << 10;
    QTest::newRow("minimum thumb at the far end") << 100 << 2000.0 << qint64(1950) << 0.05 << 90 << 10;
}

void TestViewGeometry::thumbs()
{
    QFETCH(int, stripLength);
    QFETCH(double, contentLength);
    QFETCH(qint64, offset);
    QFETCH(double, scale);

    QCOMPARE(stripScale(stripLength, contentLength), scale);
    const Thumb thumb = thumbFor(stripLength, contentLength, offset);
    QTEST(thumb.position, "position");
    QTEST(thumb.length, "length");
}

void TestViewGeometry::lastRowOfLongestLoad_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<qint64>("count");

    const qint64 longestLoad = std::numeric_limits<int>::max();
    QTest::newRow("period 2, point 40") << 2.0 << 40 << longestLoad;
    QTest::newRow("period 2.5, point 40") << 2.5 << 40 << longestLoad;
    QTest::newRow("period 3, point 33") << 3.0 << 33 << longestLoad;
    QTest::newRow("period 2, point 5") << 2.0 << 5 << longestLoad;
    // Sources of any length: 2^40 and 2^43 samples.
    QTest::newRow("2^40, period 2, point 40") << 2.0 << 40 << (qint64(1) << 40);
    QTest::newRow("2^40, period 100, point 5") << 100.0 << 5 << (qint64(1) << 40);
    QTest::newRow("2^43, period 999999, point 1") << 999999.0 << 1 << (qint64(1) << 43);
}

// With the view scrolled to its far bottom right, the last sample is drawn
// in the view and a pixel of it maps back to it.
void TestViewGeometry::lastRowOfLongestLoad()
{
    QFETCH(double, period);
    QFETCH(int, pointSize);
    QFETCH(qint64, count);

    const ViewGeometry g = geometry(period, pointSize, count, 1000, 800);
    const qint64 offsetY = clampOffset(std::numeric_limits<qint64>::max(), g.limitY());
    QVERIFY(offsetY > std::numeric_limits<int>::max() || pointSize < 40);
    QCOMPARE(double(offsetY), std::trunc(g.limitY()));
    // The last row's top pixel lies inside the view, its bottom at the view's.
    const qint64 lastRow = g.rowCount() - 1;
    QCOMPARE(g.rowOf(count - 1), lastRow);
    const qint64 top = lastRow * pointSize - offsetY;
    QVERIFY(top >= 0 && top + pointSize <= g.viewHeight);
    QCOMPARE(top + pointSize, qint64(g.viewHeight));
    // A pixel in the last sample's point maps to it, exactly and whole.
    const qint64 column = g.columnOf(count - 1);
    const qint64 x = column * pointSize + pointSize / 2;
    const qint64 y = offsetY + top + pointSize / 2;
    QCOMPARE(qint64(g.exactPosition(x, y)), count - 1);
    QCOMPARE(qint64(g.wholePointPosition(x, y)), count - 1);
}

void TestViewGeometry::rowsPastTwoToThe32_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<qint64>("sample");
    QTest::addColumn<qint64>("row");
    QTest::addColumn<qint64>("column");
    QTest::addColumn<qint64>("firstOfRow");

    // 2^40 - 1 = 10995116277 rows of 100, and 75.
    QTest::newRow("whole period") << 100.0 << (qint64(1) << 40) - 1 << qint64(10995116277) << qint64(75)
                                  << qint64(1099511627700);
    // Row 2^33 of period 2.5 starts on a whole sample: 2^33 x 2.5 = 21474836480.
    QTest::newRow("fractional period, row start")
        << 2.5 << qint64(21474836480) << (qint64(1) << 33) << qint64(0) << qint64(21474836480);
    QTest::newRow("fractional period, straddling sample")
        << 2.5 << qint64(21474836482) << (qint64(1) << 33) << qint64(2) << qint64(21474836480);
    QTest::newRow("past 2^32 by one") << 2.0 << (qint64(1) << 32) + 1 << (qint64(1) << 31) << qint64(1)
                                      << (qint64(1) << 32);
}

// Rows, columns and the Up/Down model far past the int range: the keys and
// the readouts of a source of any length read them from here.
void TestViewGeometry::rowsPastTwoToThe32()
{
    QFETCH(double, period);
    QFETCH(qint64, sample);
    QFETCH(qint64, row);
    QFETCH(qint64, column);
    QFETCH(qint64, firstOfRow);
    const ViewGeometry g = geometry(period, 5, qint64(1) << 41, 400, 300);
    QCOMPARE(g.rowOf(sample), row);
    QCOMPARE(g.columnOf(sample), column);
    QCOMPARE(g.firstOfRow(row), firstOfRow);
    QCOMPARE(g.sampleInColumn(row, column), sample);
    // Up and down by one row keep the column.
    QCOMPARE(g.rowOf(g.sampleInColumn(row + 1, column)), row + 1);
    QCOMPARE(g.rowOf(g.sampleInColumn(row - 1, column)), row - 1);
    // A straddling sample lies between the rows' whole samples.
    QVERIFY(sample > g.lastOfRow(row - 1));
    QVERIFY(sample < g.firstOfRow(row + 1));
}

void TestViewGeometry::zoomedAround_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<ViewPlace>("place");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<ViewPlace>("expected");

    // 100 000 samples at period 100 in a 100 x 50 view.
    QTest::newRow("in at the origin") << 5 << 6 << ViewPlace{0, 0, 7, 7} << QPoint(0, 0) << ViewPlace{0, 0, 7, 7};
    // Content pixel (60, 120) at point 5 is column 12, row 24; at point 10
    // it is pixel (120, 240), shown at (10, 20).
    QTest::newRow("in around a pixel") << 5 << 10 << ViewPlace{50, 100, 7, 7} << QPoint(10, 20)
                                       << ViewPlace{110, 220, 7, 7};
    QTest::newRow("out around a pixel") << 10 << 5 << ViewPlace{110, 220, 7, 7} << QPoint(10, 20)
                                        << ViewPlace{50, 100, 7, 7};
    // A place inside a point keeps its fraction, cut to whole pixels.
    QTest::newRow("inside a point") << 4 << 6 << ViewPlace{0, 0, 0, 0} << QPoint(9, 9) << ViewPlace{4, 4, 0, 0};
    QTest::newRow("out near the top left stays inside")
        << 10 << 5 << ViewPlace{20, 20, 0, 0} << QPoint(90, 40) << ViewPlace{0, 0, 0, 0};
    QTest::newRow("in near the bottom") << 1 << 2 << ViewPlace{0, 950, 0, 0} << QPoint(0, 49)
                                        << ViewPlace{0, 1949, 0, 0};
}

void TestViewGeometry::zoomedAround()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(ViewPlace, place);
    QFETCH(QPoint, pixel);
    QFETCH(ViewPlace, expected);

    const ViewPlace result = geometry(100.0, from, 100000, 100, 50).zoomedAround(place, to, pixel.x(), pixel.y());
    QCOMPARE(result.offsetX, expected.offsetX);
    QCOMPARE(result.offsetY, expected.offsetY);
    QCOMPARE(result.cursor, expected.cursor);
    QCOMPARE(result.anchor, expected.anchor);
}

void TestViewGeometry::pointSizeToFit_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("size");

    QTest::newRow("exact") << 1000 << 100.0 << 10;
    QTest::newRow("cut down") << 1000 << 193.5 << 5;
    QTest::newRow("just short") << 999 << 100.0 << 9;
    QTest::newRow("period wider than the view") << 1000 << 5000.0 << 1;
    QTest::newRow("no view yet") << 0 << 2.0 << 1;
}

void TestViewGeometry::pointSizeToFit()
{
    QFETCH(int, width);
    QFETCH(double, period);
    QTEST(::pointSizeToFit(width, period), "size");
}

QTEST_GUILESS_MAIN(TestViewGeometry)
#include "tst_viewgeometry.moc"
