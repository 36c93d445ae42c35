/*
 * Feeds a DPhoto view small generated sample sequences and reads the rasters it draws back pixel
 * by pixel. The drawing tests lay the view out with showAt(), set the colour count, period and
 * point size, and pass the samples in through memorySource(). Expected sample colours are taken
 * from the view's own tables, which colorTables() checks against HSV values. In sequences of up to
 * 16 samples counted modulo 16 the value equals the index, so a pixel's colour tells which sample
 * it shows.
 */
#include "dphoto.h"
#include "testsupport.h"

#include <QtTest>

#include <cmath>

// The bit view's state and drawing, read back from its images pixel by pixel.
class TestDPhoto : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void colorTables_data();
    void colorTables();
    void properties();
    void resizeLayout();
    void strips_data();
    void strips();
    void stripsWithoutSamples_data();
    void stripsWithoutSamples();
    void workedExample();
    void fractionalPeriodColumnLimit();
    void selection_data();
    void selection();
    void partialLastRow();
    void valueBeyondTable_data();
    void valueBeyondTable();
    void shorterDataClampsCursor_data();
    void shorterDataClampsCursor();
    void paintedPicture_data();
    void paintedPicture();
};

namespace {

// Sample i gets the value i % modulo, so modulo must be above 0, and at most 256 for the values to
// fit a quint8. A count of 0 gives an empty vector, which shorterDataClampsCursor() uses.
SampleVector sequence(int count, int modulo)
{
    SampleVector samples(count);
    for (int i = 0; i < count; ++i)
        samples[i] = quint8(i % modulo);
    return samples;
}

// A shown view of the given size, so that it has had its resize layout.
void showAt(DPhoto &view, int width, int height)
{
    // The size is set before show(), and the events are processed so that the resize has reached
    // the view before a caller reads its areas. Both strips take 12 pixels: 112 x 92 leaves 100 x
    // 80 for the samples.
    view.resize(width, height);
    view.show();
    QCoreApplication::processEvents();
}

// Colours are compared as hex text so that a failed QCOMPARE prints readable aarrggbb digits, not
// a decimal number.
QString hex(QRgb color)
{
    return QString::number(color, 16);
}

// Opaque ARGB, alpha included, because QImage::pixel() returns the alpha byte too. The two grays
// have the values of Qt::gray and Qt::darkGray.
constexpr QRgb black = 0xff000000;
constexpr QRgb white = 0xffffffff;
constexpr QRgb gray = 0xffa0a0a4;
constexpr QRgb darkGray = 0xff808080;

} // namespace

void TestDPhoto::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestDPhoto::colorTables_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QVector<int>>("indices");
    QTest::addColumn<QVector<int>>("hues");

    // The expected hue is index * 360 / count, rounded down: entry 1 of 16 is 22.5, so 22, and
    // entry 3 is 67.5, so 67.
    QTest::newRow("2") << 2 << QVector<int>{0, 1} << QVector<int>{0, 180};
    QTest::newRow("4") << 4 << QVector<int>{0, 1, 2, 3} << QVector<int>{0, 90, 180, 270};
    QVector<int> sixteen(16);
    std::iota(sixteen.begin(), sixteen.end(), 0);
    QTest::newRow("16") << 16 << sixteen
                        << QVector<int>{0, 22, 45, 67, 90, 112, 135, 157, 180, 202, 225, 247, 270, 292, 315, 337};
    // A selection of entries is enough here, with some that rounding to nearest would get wrong:
    // entry 7 is 9.84, so 9, and entry 255 is 358.6, so 358.
    QTest::newRow("256") << 256 << QVector<int>{0, 1, 2, 3, 4, 5, 6, 7, 128, 255}
                         << QVector<int>{0, 1, 2, 4, 5, 7, 8, 9, 180, 358};
}

void TestDPhoto::colorTables()
{
    QFETCH(int, count);
    QFETCH(QVector<int>, indices);
    QFETCH(QVector<int>, hues);

    DPhoto view;
    view.setColorCnt(3); // replaced below: only the latest pair counts
    view.setColorCnt(count);
    QCOMPARE(view.property("colorCnt").toInt(), count);
    QVERIFY(view.colors());
    QVERIFY(view.selectedColors());
    for (int j = 0; j < indices.size(); ++j) {
        const int i = indices.at(j);
        // The two tables share the hue of an entry and differ in saturation and value, so a
        // selected sample keeps its hue but looks paler and darker.
        QCOMPARE(hex(view.colors()[i]), hex(QColor::fromHsv(hues.at(j), 250, 250, 255).rgb()));
        QCOMPARE(hex(view.selectedColors()[i]), hex(QColor::fromHsv(hues.at(j), 100, 170, 255).rgb()));
        QCOMPARE(qAlpha(view.colors()[i]), 255);
    }
}

void TestDPhoto::properties()
{
    DPhoto view;
    QCOMPARE(view.property("pointSize"), QVariant(5));
    QCOMPARE(view.property("colorCnt"), QVariant(0));

    const SampleVector samples = sequence(40, 2);
    showAt(view, 200, 100);
    // setProperty() returns true only for a property the class declares. A misspelt name would
    // create a dynamic property and return false.
    QVERIFY(view.setProperty("colorCnt", 2));
    view.setData(memorySource(samples));
    QVERIFY(view.colors());
    QCOMPARE(view.property("colorCnt"), QVariant(2));

    // Writing the point size through the property system redraws like the
    // setter: with period 2 the raster is two points wide.
    QVERIFY(view.setProperty("pointSize", 7));
    QCOMPARE(view.property("pointSize"), QVariant(7));
    const QImage &raster = view.viewRaster();
    // Points are now 7 pixels wide: sample 1 covers x 7 to 13, and x 14 is already back colour.
    // Pixel row 7 starts the second point row with sample 2, whose value is 0. Sample 0 is left
    // out because the cursor on it changes its colour.
    QCOMPARE(hex(raster.pixel(13, 0)), hex(view.colors()[1]));
    QCOMPARE(hex(raster.pixel(14, 0)), hex(black));
    QCOMPARE(hex(raster.pixel(0, 7)), hex(view.colors()[0]));
}

void TestDPhoto::resizeLayout()
{
    DPhoto view;
    showAt(view, 800, 600);
    // Each strip takes 12 pixels off its side: 800 - 12 = 788 and 600 - 12 = 588.
    QCOMPARE(view.viewArea(), QRect(0, 0, 788, 588));
    QCOMPARE(view.hBarArea(), QRect(0, 588, 788, 12));
    QCOMPARE(view.vBarArea(), QRect(788, 0, 12, 588));
    // The first, the last and an inner pixel of the 12 x 12 square where the strips would meet. It
    // belongs to none of the three areas.
    for (const QPoint corner : {QPoint(788, 588), QPoint(799, 599), QPoint(793, 593)}) {
        QVERIFY(!view.viewArea().contains(corner));
        QVERIFY(!view.hBarArea().contains(corner));
        QVERIFY(!view.vBarArea().contains(corner));
    }
    QCOMPARE(view.viewRaster().size(), QSize(788, 588));
    QCOMPARE(view.hBarRaster().size(), QSize(788, 12));
    QCOMPARE(view.vBarRaster().size(), QSize(12, 588));
    QCOMPARE(view.viewRaster().format(), QImage::Format_ARGB32);
    QCOMPARE(view.hBarRaster().format(), QImage::Format_ARGB32);
    QCOMPARE(view.vBarRaster().format(), QImage::Format_ARGB32);
    // No samples yet: the picture is the plain back fill.
    const QImage picture = view.viewPicture().toImage();
    QCOMPARE(picture.size(), QSize(788, 588));
    QCOMPARE(hex(picture.pixel(400, 300)), hex(black));
}

void TestDPhoto::strips_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("along");  // pixel along the strip
    QTest::addColumn<int>("across"); // pixel across its 12-pixel thickness
    QTest::addColumn<QRgb>("color");

    // An 800 x 600 view over 80000 samples at period 400 and point size 5:
    // content 2000 x 1000 pixels. Horizontal thumb 788 * 788 / 2000 = 310
    // pixels, vertical thumb 588 * 588 / 1000 = 345 pixels, both at 0.
    const struct
    {
        const char *name;
        bool horizontal;
        int thumbLength;
        int stripLength;
    } strips[] = {{"horizontal", true, 310, 788}, {"vertical", false, 345, 588}};
    for (const auto &s : strips) {
        // The middle of the track the thumb leaves free: 310 + 478 / 2 = 549 across, 345 + 243 / 2
        // = 466 down.
        const int mid = s.thumbLength + (s.stripLength - s.thumbLength) / 2;
        QTest::addRow("%s track centre line", s.name) << s.horizontal << mid << 6 << gray;
        QTest::addRow("%s track near edge", s.name) << s.horizontal << mid << 0 << darkGray;
        QTest::addRow("%s track far edge", s.name) << s.horizontal << mid << 11 << darkGray;
        QTest::addRow("%s track inside", s.name) << s.horizontal << mid << 3 << black;
        QTest::addRow("%s track inside below centre", s.name) << s.horizontal << mid << 9 << black;
        QTest::addRow("%s track end", s.name) << s.horizontal << s.stripLength - 1 << 6 << gray;
        // Across 5 lies beside the centre line at 6, so a white pixel here comes from the thumb,
        // and where the thumb has ended the same offset shows black.
        QTest::addRow("%s thumb inside", s.name) << s.horizontal << s.thumbLength / 2 << 5 << white;
        QTest::addRow("%s thumb over centre line", s.name) << s.horizontal << s.thumbLength / 2 << 6 << white;
        QTest::addRow("%s thumb start frame", s.name) << s.horizontal << 0 << 5 << darkGray;
        // These rows pin the thumb's length to the pixel. For the horizontal one, 308 is still
        // white, 309 is the frame and 310 is track again.
        QTest::addRow("%s thumb end frame", s.name) << s.horizontal << s.thumbLength - 1 << 5 << darkGray;
        QTest::addRow("%s thumb inner end", s.name) << s.horizontal << s.thumbLength - 2 << 5 << white;
        QTest::addRow("%s thumb side frame", s.name) << s.horizontal << s.thumbLength / 2 << 11 << darkGray;
        QTest::addRow("%s after the thumb", s.name) << s.horizontal << s.thumbLength << 5 << black;
    }
}

void TestDPhoto::strips()
{
    QFETCH(bool, horizontal);
    QFETCH(int, along);
    QFETCH(int, across);
    QFETCH(QRgb, color);

    const SampleVector samples = sequence(80000, 2);
    DPhoto view;
    showAt(view, 800, 600);
    view.setColorCnt(2);
    view.setStrLength(400);
    view.setData(memorySource(samples));

    const QImage &image = horizontal ? view.hBarRaster() : view.vBarRaster();
    // The strips share one table of offsets: along runs in x for the horizontal strip and in y for
    // the vertical one.
    const QPoint pixel = horizontal ? QPoint(along, across) : QPoint(across, along);
    QCOMPARE(hex(image.pixel(pixel)), hex(color));
}

void TestDPhoto::stripsWithoutSamples_data()
{
    QTest::addColumn<bool>("emptyVector");
    QTest::newRow("never given samples") << false;
    QTest::newRow("given an empty vector") << true;
}

void TestDPhoto::stripsWithoutSamples()
{
    QFETCH(bool, emptyVector);
    const SampleVector full = sequence(100, 2);
    const SampleVector empty;
    DPhoto view;
    showAt(view, 300, 200);
    view.setColorCnt(2);
    if (emptyVector) {
        view.setData(memorySource(full));
        // The full vector before it gives the strips a track and thumb to draw, so this row checks
        // that going back to no samples wipes them.
        view.setData(memorySource(empty));
    }
    for (const QImage *image : {&view.hBarRaster(), &view.vBarRaster()}) {
        // A null image has no width or height, so the loops below would check nothing and pass.
        QVERIFY(!image->isNull());
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x)
                if (image->pixel(x, y) != black)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(hex(image->pixel(x, y)))));
    }
}

void TestDPhoto::workedExample()
{
    // P = 5, S = 2.5, N = 10. Each character is the sample a pixel column
    // shows; every pixel row of a point row is the same.
    const char *const pointRows[] = {
        "000001111122", // row 0: positions 0.0 .. 2.2
        "222333334444", // row 1: 2.5 .. 4.7
        "555556666677", // row 2: 5.0 .. 7.2
        "777888889999", // row 3: 7.5 .. 9.7
    };
    // Ten samples counted modulo 16 hold their own index, so a digit in the table above is both
    // the sample's position and its value.
    const SampleVector samples = sequence(10, 16);
    DPhoto view;
    showAt(view, 112, 92);
    view.setColorCnt(16);
    view.setStrLength(2.5);
    view.setData(memorySource(samples));

    const QImage &raster = view.viewRaster();
    QCOMPARE(raster.size(), QSize(100, 80));
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            QRgb expected = black;
            // The content is 2.5 * 5 = 12.5 pixels wide, cut to 12, and 10 / 2.5 = 4 point rows of
            // 5 pixels high. The rest of the 100 x 80 raster has to stay black.
            if (x < 12 && y < 20) {
                // A column shows the sample at row * 2.5 + x / 5, rounded down. In row 1, x 2 is
                // at 2.9 and shows sample 2, while x 3 is at 3.1 and shows sample 3.
                const int sample = pointRows[y / 5][x] - '0';
                // The cursor sits on sample 0: a one-sample selection.
                expected = sample == 0 ? view.selectedColors()[0] : view.colors()[sample];
            }
            if (raster.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(hex(raster.pixel(x, y)), hex(expected))));
        }
    }
    // The pixmap shown is the raster just drawn.
    QCOMPARE(view.viewPicture().toImage().convertToFormat(QImage::Format_ARGB32), raster);
}

void TestDPhoto::fractionalPeriodColumnLimit()
{
    const SampleVector samples = sequence(30, 16);
    DPhoto view;
    showAt(view, 112, 92);
    view.setColorCnt(16);
    view.setPointSize(3);
    // The period is 7.5 * 3 = 22.5 pixels wide, which is cut to 22 columns, 0 to 21.
    view.setStrLength(7.5);
    view.setData(memorySource(samples));

    const QImage &raster = view.viewRaster();
    // Row 1 (pixel rows 3..5), column 21: position 7.5 + 7 = 14.5.
    for (int y = 3; y < 6; ++y) {
        QCOMPARE(hex(raster.pixel(21, y)), hex(view.colors()[14]));
        // Column 22 would be at position 14.83, still within the row's 7.5 to 15, but it is past
        // the cut and stays black.
        QCOMPARE(hex(raster.pixel(22, y)), hex(black)); // colLimit 22
    }
    // Row 0, column 20: position 6.67, sample 6.
    QCOMPARE(hex(raster.pixel(20, 0)), hex(view.colors()[6]));
}

void TestDPhoto::selection_data()
{
    QTest::addColumn<int>("cursor");
    QTest::addColumn<int>("anchor");
    // Both rows select the samples 3 to 7, from either direction, so the drawing must not depend
    // on which end the cursor is at.
    QTest::newRow("cursor 3, anchor 7") << 3 << 7;
    QTest::newRow("cursor 7, anchor 3") << 7 << 3;
}

void TestDPhoto::selection()
{
    QFETCH(int, cursor);
    QFETCH(int, anchor);

    const SampleVector samples = sequence(16, 16);
    DPhoto view;
    showAt(view, 112, 92);
    view.setColorCnt(16);
    view.setStrLength(4);
    view.setData(memorySource(samples));
    view.setFocus();

    // Walk to the anchor, then extend with Shift to the cursor.
    for (int i = 0; i < anchor; ++i)
        QTest::keyClick(&view, Qt::Key_Right);
    // A plain arrow key moves cursor and anchor together; with Shift the anchor stays behind. For
    // cursor 3 and anchor 7 that is seven steps right, then four left with Shift.
    const Qt::Key towards = cursor > anchor ? Qt::Key_Right : Qt::Key_Left;
    for (int i = 0; i < std::abs(cursor - anchor); ++i)
        QTest::keyClick(&view, towards, Qt::ShiftModifier);
    QCOMPARE(view.cursorPosition(), cursor);
    QCOMPARE(view.selectionAnchor(), anchor);

    // Period 4, point 5: sample k is the square at column k % 4, row k / 4.
    const QImage &raster = view.viewRaster();
    for (int k = 0; k < 16; ++k) {
        // Both ends belong to the selection, so five samples are highlighted, over two rows: 3 in
        // the first and 4 to 7 in the second.
        const bool selected = k >= 3 && k <= 7;
        const QRgb expected = selected ? view.selectedColors()[k] : view.colors()[k];
        // The middle pixel of the 5 x 5 square: sample 6 is in column 2 of row 1, so (12, 7).
        const QPoint centre((k % 4) * 5 + 2, (k / 4) * 5 + 2);
        QVERIFY2(raster.pixel(centre) == expected, qPrintable(QStringLiteral("sample %1").arg(k)));
    }
}

void TestDPhoto::partialLastRow()
{
    // Ten samples at period 4: row 2 holds samples 8 and 9 only.
    const SampleVector samples = sequence(10, 16);
    DPhoto view;
    showAt(view, 112, 92);
    view.setColorCnt(16);
    view.setStrLength(4);
    view.setData(memorySource(samples));

    const QImage &raster = view.viewRaster();
    // Row 2 covers the pixel rows 10 to 14. Sample 8 is at x 0 to 4 and sample 9 at x 5 to 9, so
    // (9, 14) is the last pixel of the last sample.
    QCOMPARE(hex(raster.pixel(2, 12)), hex(view.colors()[8]));
    QCOMPARE(hex(raster.pixel(9, 14)), hex(view.colors()[9]));
    // Position 10 (= N) and beyond keep the back colour.
    for (int x = 10; x < 20; ++x)
        QCOMPARE(hex(raster.pixel(x, 12)), hex(black));
    // Below the last row and right of the content: back colour.
    QCOMPARE(hex(raster.pixel(2, 15)), hex(black));
    QCOMPARE(hex(raster.pixel(20, 2)), hex(black));
}

void TestDPhoto::valueBeyondTable_data()
{
    QTest::addColumn<int>("colorCount");
    QTest::addColumn<int>("value");
    // A value of -1 stored in a quint8 becomes 255, far past a table of two.
    QTest::newRow("minus one with one bit") << 2 << 255;
    QTest::newRow("first value past two colours") << 2 << 2;
    QTest::newRow("past four colours") << 4 << 4;
    // With a colour count of 0 even the value 0 has no entry, so it must get the out-of-table
    // colour too.
    QTest::newRow("no table at all") << 0 << 0;
}

void TestDPhoto::valueBeyondTable()
{
    QFETCH(int, colorCount);
    QFETCH(int, value);

    SampleVector samples(8, 0);
    // The odd value goes to sample 1, at x 5 to 9, because sample 0 is under the cursor and would
    // be drawn as selected.
    samples[1] = quint8(value);
    DPhoto view;
    showAt(view, 112, 92);
    view.setColorCnt(colorCount);
    view.setStrLength(4);
    view.setData(memorySource(samples));

    const QImage &raster = view.viewRaster();
    // Pixel (7, 2) lies in sample 1. The check after it reads sample 2, at x 10 to 14, whose value
    // 0 is in the table; it is skipped when there is no table to index.
    QCOMPARE(hex(raster.pixel(7, 2)), hex(outOfTableColor));
    // Inside the table the ordinary colour stays.
    if (colorCount > 0)
        QCOMPARE(hex(raster.pixel(12, 2)), hex(view.colors()[0]));
}

void TestDPhoto::shorterDataClampsCursor_data()
{
    QTest::addColumn<int>("shortLength");
    QTest::addColumn<int>("expected");
    QTest::newRow("ten samples") << 10 << 9;
    QTest::newRow("one sample") << 1 << 0;
    // With no samples there is no last index to clamp to, so the cursor goes to 0, not to -1.
    QTest::newRow("empty") << 0 << 0;
    // New data of the same length must leave the cursor at 99: it is clamped to the data, not
    // reset.
    QTest::newRow("still long enough") << 100 << 99;
}

void TestDPhoto::shorterDataClampsCursor()
{
    QFETCH(int, shortLength);
    QFETCH(int, expected);

    const SampleVector longer = sequence(100, 2);
    const SampleVector shorter = sequence(shortLength, 2);
    DPhoto view;
    showAt(view, 112, 92);
    view.setColorCnt(2);
    view.setStrLength(10);
    view.setData(memorySource(longer));
    view.setFocus();
    // Ctrl+End without Shift takes both the cursor and the anchor to the last sample, so both have
    // to be clamped when the data gets shorter.
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(view.cursorPosition(), 99);
    QCOMPARE(view.selectionAnchor(), 99);

    view.setData(memorySource(shorter));
    QCOMPARE(view.cursorPosition(), expected);
    QCOMPARE(view.selectionAnchor(), expected);
}

void TestDPhoto::paintedPicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("withSamples");

    QTest::newRow("samples") << QSize(100, 80) << true;
    QTest::newRow("no samples") << QSize(100, 80) << false;
    // The strips are 12 pixels thick, so a 10 pixel wide view leaves a negative width for the
    // samples.
    QTest::newRow("narrower than the strips") << QSize(10, 80) << true;
}

// What the view paints: its images where they lie, and the colour of what
// lies beneath it (its parent's) everywhere else, the corner square included.
void TestDPhoto::paintedPicture()
{
    QFETCH(QSize, size);
    QFETCH(bool, withSamples);

    QWidget parent;
    QPalette beneath = parent.palette();
    beneath.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
    parent.setPalette(beneath);
    // The parent owns the view and deletes it at the end of the test.
    auto *view = new DPhoto(&parent);
    QPalette own = view->palette();
    // Magenta is a colour neither the samples nor the parent should give, so a view that filled
    // its background from its own palette would show up.
    own.setColor(QPalette::Window, Qt::magenta);
    view->setPalette(own);
    view->resize(size);
    parent.resize(size);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    SampleVector samples(300);
    for (int i = 0; i < samples.size(); ++i)
        samples[i] = quint8(i % 4);
    if (withSamples) {
        view->setColorCnt(4);
        view->setStrLength(7.5);
        view->setData(memorySource(samples));
    }

    // grab() renders the widget as it would paint itself on screen. In RGB32 the alpha byte
    // carries no meaning and reads back as opaque.
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), size);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QPoint p(x, y);
            // A rectangle of no width or height (a view narrower than the
            // strips) holds no image.
            const auto inside = [&p](const QRect &area) { return !area.isEmpty() && area.contains(p); };
            // The parent's colour is the expectation for a pixel in none of the three areas. At
            // 100 x 80 that is the corner square from (88, 68) on.
            QRgb expected = qRgb(0x12, 0x34, 0x56);
            if (inside(view->viewArea()))
                expected = view->viewPicture().toImage().pixel(p - view->viewArea().topLeft());
            else if (inside(view->hBarArea()))
                expected = view->hBarRaster().pixel(p - view->hBarArea().topLeft());
            else if (inside(view->vBarArea()))
                expected = view->vBarRaster().pixel(p - view->vBarArea().topLeft());
            // The expected colour gets a full alpha byte, to match what the RGB32 image returns.
            if (shown.pixel(p) != (expected | 0xff000000))
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
        }
    }
}

QTEST_MAIN(TestDPhoto)
#include "tst_dphoto.moc"
