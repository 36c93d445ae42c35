#include "viewgeometry.h"

#include <QtTest>

// The bit view's geometry without a widget: rows of a fractional period,
// pixel-to-sample mappings, scroll limits, the offset clamp and the thumbs.
class TestViewGeometry : public QObject
{
    Q_OBJECT

private slots:
    void sampleRows_data();
    void sampleRows();
    void rowBounds_data();
    void rowBounds();
    void extents_data();
    void extents();
    void pixelMapping_data();
    void pixelMapping();
    void clamp_data();
    void clamp();
    void thumbs_data();
    void thumbs();
};

namespace {

ViewGeometry geometry(double period, int pointSize, int sampleCount = 0, int viewWidth = 0, int viewHeight = 0)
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
    QTest::addColumn<int>("reportedColumn");
    QTest::addColumn<int>("reportedRow");

    // S = 2.5: rows begin at 0, 2.5, 5, 7.5; samples 2 and 7 straddle a
    // boundary and belong to the upper row.
    QTest::newRow("2.5 first") << 2.5 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("2.5 sample 1") << 2.5 << 1 << 0 << 1 << 1 << 0;
    QTest::newRow("2.5 straddling 2") << 2.5 << 2 << 0 << 2 << 0 << 0;
    QTest::newRow("2.5 sample 3") << 2.5 << 3 << 1 << 0 << 1 << 1;
    QTest::newRow("2.5 sample 4") << 2.5 << 4 << 1 << 1 << 0 << 1;
    QTest::newRow("2.5 sample 5") << 2.5 << 5 << 2 << 0 << 1 << 2;
    QTest::newRow("2.5 straddling 7") << 2.5 << 7 << 2 << 2 << 1 << 2;
    QTest::newRow("2.5 sample 9") << 2.5 << 9 << 3 << 1 << 1 << 3;
    // S = 4: whole rows of four.
    QTest::newRow("4 first") << 4.0 << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("4 end of row 0") << 4.0 << 3 << 0 << 3 << 3 << 0;
    QTest::newRow("4 sample 5") << 4.0 << 5 << 1 << 1 << 1 << 1;
    QTest::newRow("4 sample 15") << 4.0 << 15 << 3 << 3 << 3 << 3;
    QTest::newRow("4 sample 16") << 4.0 << 16 << 4 << 0 << 0 << 4;
}

void TestViewGeometry::sampleRows()
{
    QFETCH(double, period);
    QFETCH(int, sample);
    const ViewGeometry g = geometry(period, 5, 100);
    QTEST(g.rowOf(sample), "row");
    QTEST(g.columnOf(sample), "column");
    QTEST(g.reportedColumn(sample), "reportedColumn");
    QTEST(g.reportedRow(sample), "reportedRow");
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
    QTEST(g.firstOfRow(row), "first");
    QTEST(g.lastOfRow(row), "last");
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
    QTEST(g.rowCount(), "rowCount");
    QTEST(g.contentWidth(), "contentWidth");
    QTEST(g.contentHeight(), "contentHeight");
    QTEST(g.limitX(), "limitX");
    QTEST(g.limitY(), "limitY");
}

void TestViewGeometry::pixelMapping_data()
{
    QTest::addColumn<double>("period");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("pointRow");
    QTest::addColumn<double>("exact");
    QTest::addColumn<double>("wholePoint");

    // The exact mapping is the drawing's; the whole-point one snaps to whole
    // points and may give the left neighbour.
    QTest::newRow("2.5 x3 row 1") << 2.5 << 10 << QPoint(3, 10) << 1 << 2.8 << 2.5;
    QTest::newRow("2.5 x7 row 1") << 2.5 << 10 << QPoint(7, 19) << 1 << 3.2 << 2.5;
    QTest::newRow("2.5 x12 row 1") << 2.5 << 10 << QPoint(12, 15) << 1 << 3.7 << 3.5;
    QTest::newRow("origin") << 2.5 << 10 << QPoint(0, 0) << 0 << 0.0 << 0.0;
    QTest::newRow("4 row 2") << 4.0 << 5 << QPoint(17, 10) << 2 << 11.4 << 11.0;
    QTest::newRow("point size 1") << 7.5 << 1 << QPoint(3, 2) << 2 << 18.0 << 18.0;
}

void TestViewGeometry::pixelMapping()
{
    QFETCH(double, period);
    QFETCH(int, pointSize);
    QFETCH(QPoint, pixel);
    QFETCH(double, exact);
    QFETCH(double, wholePoint);
    const ViewGeometry g = geometry(period, pointSize, 100);
    QTEST(g.pointRowAt(pixel.y()), "pointRow");
    QVERIFY2(qAbs(g.exactPosition(pixel) - exact) < 1e-9, qPrintable(QString::number(g.exactPosition(pixel))));
    QCOMPARE(g.wholePointPosition(pixel), wholePoint);
    QCOMPARE(g.pointColumnAt(pixel.x()), double(pixel.x()) / pointSize);
}

void TestViewGeometry::clamp_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<double>("limit");
    QTest::addColumn<int>("expected");

    QTest::newRow("inside") << 5 << 10.0 << 5;
    QTest::newRow("at the limit") << 10 << 10.0 << 10;
    QTest::newRow("beyond, fractional limit") << 15 << 10.7 << 10;
    QTest::newRow("just beyond the whole part") << 11 << 10.9 << 10;
    QTest::newRow("negative offset") << -3 << 10.0 << 0;
    QTest::newRow("content narrower than view") << 5 << -20.5 << 0;
    QTest::newRow("zero limit") << 1 << 0.0 << 0;
    QTest::newRow("tiny fraction") << 1 << 0.4 << 0;
}

void TestViewGeometry::clamp()
{
    QFETCH(int, offset);
    QFETCH(double, limit);
    QTEST(clampOffset(offset, limit), "expected");
}

void TestViewGeometry::thumbs_data()
{
    QTest::addColumn<int>("stripLength");
    QTest::addColumn<double>("contentLength");
    QTest::addColumn<int>("offset");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");

    QTest::newRow("very long content") << 788 << 1.0e7 << 0 << 788 / 1.0e7 << 0 << 10;
    QTest::newRow("very long content, scrolled") << 512 << 1048576.0 << 65536 << 1.0 / 2048 << 32 << 10;
    QTest::newRow("fitting content") << 788 << 500.0 << 0 << 788 / 500.0 << 0 << 788;
    QTest::newRow("offset 100 at scale 0.5") << 400 << 800.0 << 100 << 0.5 << 50 << 200;
    // N = 10, S = 2.5, P = 5: content 20 pixels high in a 40-pixel strip.
    QTest::newRow("vertical worked example") << 40 << 20.0 << 0 << 2.0 << 0 << 40;
    QTest::newRow("truncated length") << 100 << 300.0 << 31 << 100 / 300.0 << 10 << 33;
    QTest::newRow("thumb just below minimum") << 100 << 1100.0 << 0 << 100 / 1100.0 << 0 << 10;
}

void TestViewGeometry::thumbs()
{
    QFETCH(int, stripLength);
    QFETCH(double, contentLength);
    QFETCH(int, offset);
    QFETCH(double, scale);

    QCOMPARE(stripScale(stripLength, contentLength), scale);
    const Thumb thumb = thumbFor(stripLength, contentLength, offset);
    QTEST(thumb.position, "position");
    QTEST(thumb.length, "length");
}

QTEST_GUILESS_MAIN(TestViewGeometry)
#include "tst_viewgeometry.moc"
