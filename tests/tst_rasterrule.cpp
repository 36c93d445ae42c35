/*
 * Draws the same case twice, once with plainRaster and once with renderRaster, and compares the
 * two images pixel by pixel. Nearly all the work goes through firstMismatch, which can also draw
 * an earlier state first and update it partially, or feed the raster row by row. The data-driven
 * tests pick edge cases by hand, and randomCases mixes sizes, offsets, selections and modes from
 * fixed seeds, so a failure repeats on the next run. The last test calls renderRaster directly, on
 * a buffer whose lines are longer than the picture is wide.
 */
#include "plainraster.h"
#include "raster.h"

#include <QRandomGenerator>
#include <QtTest>

// The fast raster must give exactly the pixels of the drawing rule written
// plainly, for every period, point size, offset and selection.
class TestRasterRule : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its _data slot by name and runs it once per row, so the two must
    // be renamed together.
    void matchesRule_data();
    void matchesRule();
    void randomCases();
    void selectionChangeRedrawsEnough_data();
    void selectionChangeRedrawsEnough();
    void keepsToItsBuffer();
};

// Needed to carry the struct in a QVariant, which is how addColumn and QFETCH pass it. It has to
// stand at global scope, before the first use.
Q_DECLARE_METATYPE(PlainRasterCase)

namespace {

QVector<quint8> randomSamples(int count, int values, quint32 seed)
{
    // The values run from 0 to values - 1, so `values` may be at most 256 to fit a quint8.
    QRandomGenerator random(seed);
    QVector<quint8> samples(count);
    for (quint8 &s : samples)
        s = quint8(random.bounded(values));
    return samples;
}

QVector<QRgb> tableOf(int count, quint32 base)
{
    // The step adds 1, 3 and 7 to red, green and blue, so a wrong index shows as a wrong colour:
    // from 0x204060, entry 1 is 0xff214367. With 256 entries the last sum is 0x1224459, past 24
    // bits; the OR keeps alpha at 0xff all the same.
    QVector<QRgb> table(count);
    for (int i = 0; i < count; ++i)
        table[i] = 0xff000000 | (base + 0x010307u * quint32(i));
    return table;
}

// Renders with the fast raster into a buffer that starts dirty, and returns
// the first pixel that differs from the plain rule, or an empty string. With
// `before`, the buffer first holds the drawing of that case, and only the
// rows showing a sample whose selected state changed are drawn again. With
// `windowed`, the raster gets only the samples each point row shows, each
// row in a buffer of its own, as a view fetches them from its source.
QString firstMismatch(const PlainRasterCase &c, const QVector<quint8> &samples, int colorCount,
                      const PlainRasterCase *before = nullptr, bool windowed = false)
{
    // The two bases differ so that a sample drawn with the wrong selected state gives another
    // colour: value 0 is 0xff204060 plain and 0xff806040 selected.
    const QVector<QRgb> colors = tableOf(colorCount, 0x204060);
    const QVector<QRgb> selected = tableOf(colorCount, 0x806040);
    QImage expected(c.width, c.height, QImage::Format_ARGB32);
    plainRaster(expected, c, samples, colors, selected);

    const ColorLookup lookup = ColorLookup::from(colors.constData(), selected.constData(), colorCount);
    RasterInput input;
    input.samples = samples.constData();
    input.sampleCount = samples.size();
    input.period = c.period;
    input.pointSize = c.pointSize;
    input.offsetX = c.offsetX;
    input.offsetY = c.offsetY;
    // Cursor and anchor come in either order, the raster gets them sorted: 7,3 and 3,7 both give 3
    // to 7.
    input.selectionFirst = std::min(c.cursor, c.anchor);
    input.selectionLast = std::max(c.cursor, c.anchor);
    input.colors = &lookup;
    input.readySamples = c.ready;
    // Declared outside the branch because the windows point into these vectors, which must live
    // until the last renderRaster call.
    std::vector<std::vector<quint8>> rowSamples;
    std::vector<RowWindow> windows;
    if (windowed) {
        // The rows of the case and of the one before it (a scroll).
        const qint64 top = std::min(std::max<qint64>(c.offsetY, 0),
                                    before ? std::max<qint64>(before->offsetY, 0) : std::max<qint64>(c.offsetY, 0));
        const qint64 firstRow = top / c.pointSize;
        // The two extra rows make up for the division rounding down and for a row cut at the top.
        // With height 90, point 4 and top 3, the view ends at pixel 92, in row 23: 24 rows, which
        // is 90 / 4 + 2. A scroll adds its distance, so one set of windows serves both the old and
        // the new drawing.
        const qint64 rows = (c.height + std::abs(before ? before->offsetY - c.offsetY : 0)) / c.pointSize + 2;
        rowSamples.reserve(size_t(rows));
        for (qint64 row = firstRow; row < firstRow + rows; ++row) {
            // The range is half open. Copying it into its own vector keeps a read beyond the
            // window from finding the right neighbouring sample by luck.
            const PositionRange range = rowPositions(row, c.period, c.pointSize, c.offsetX, c.width, samples.size());
            rowSamples.emplace_back(samples.constBegin() + range.first, samples.constBegin() + range.end);
            windows.push_back(RowWindow{range.first, range.end - range.first, rowSamples.back().data()});
        }
        // With no whole array to fall back on, the raster has to draw from the windows alone.
        input.samples = nullptr;
        input.rowWindows = windows.data();
        // Window i belongs to point row firstRow + i, so the windows must stay in row order
        // without gaps.
        input.firstWindowRow = firstRow;
        input.windowCount = qint64(windows.size());
    }
    QImage actual(c.width, c.height, QImage::Format_ARGB32);
    actual.fill(0xff123456); // left-overs of an earlier picture must not survive
    if (before) {
        // Only the selection and offsetY are taken from `before`. Its period, point size, offsetX,
        // size and ready count are ignored, so a caller must keep them equal to those of `c`.
        RasterInput old = input;
        old.selectionFirst = std::min(before->cursor, before->anchor);
        old.selectionLast = std::max(before->cursor, before->anchor);
        old.offsetY = before->offsetY;
        renderRaster(old, actual.bits(), actual.bytesPerLine(), actual.width(), actual.height());
        // Both offsets are clamped first because negative ones draw as 0: going from -7 to 5 moves
        // the picture by 5 pixels, not 12.
        const int dy = int(std::max<qint64>(input.offsetY, 0) - std::max<qint64>(old.offsetY, 0));
        // The old picture must be complete before its rows are moved, and moved before the partial
        // drawing. The selection change is then added to the value returned here, so what
        // scrollRows reported is kept.
        PartialRedraw redraw = scrollRows(actual.bits(), actual.bytesPerLine(), actual.height(), dy);
        redraw.changed =
            selectionChange(old.selectionFirst, old.selectionLast, input.selectionFirst, input.selectionLast);
        renderRaster(input, actual.bits(), actual.bytesPerLine(), actual.width(), actual.height(), &redraw);
    } else {
        renderRaster(input, actual.bits(), actual.bytesPerLine(), actual.width(), actual.height());
    }

    // Goes row by row from the top, so the reported pixel is the leftmost wrong one in the topmost
    // wrong row.
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y))
                return QStringLiteral("pixel %1,%2: %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
        }
    }
    return {};
}

} // namespace

void TestRasterRule::matchesRule_data()
{
    QTest::addColumn<PlainRasterCase>("rasterCase");
    QTest::addColumn<int>("sampleCount");
    QTest::addColumn<int>("colorCount");

    //                                         w    h   period  ps   ox   oy  cur anchor
    QTest::newRow("ten samples, 2.5 a row") << PlainRasterCase{40, 30, 2.5, 5, 0, 0, 0, 0} << 10 << 2;
    // A row is 7.5 * 3 = 22.5 pixels wide, so it ends in the middle of a pixel, and sample 7 is
    // shared by rows 0 and 1.
    QTest::newRow("7.5 a row at point 3") << PlainRasterCase{60, 40, 7.5, 3, 0, 0, 14, 14} << 100 << 2;
    QTest::newRow("123.45 at point 3, offsets")
        << PlainRasterCase{300, 200, 123.45, 3, 37, 11, 500, 900} << 100000 << 4;
    QTest::newRow("4000 at point 1") << PlainRasterCase{500, 120, 4000, 1, 0, 0, 4100, 4100} << 60000 << 2;
    // 50 samples at 4 a row need 13 rows of 7 pixels, 91 in all: the last row is half filled and
    // cut by one pixel at height 90.
    QTest::newRow("whole period: exact squares") << PlainRasterCase{90, 90, 4, 7, 0, 0, 5, 5} << 50 << 16;
    QTest::newRow("selection given backwards") << PlainRasterCase{80, 40, 10, 4, 0, 0, 3, 7} << 200 << 2;
    QTest::newRow("selection past the end") << PlainRasterCase{80, 40, 10, 4, 0, 0, 95, 400} << 100 << 2;
    // Rows are only 10.5 * 2 = 21 pixels wide, so an offset of 10000 leaves no content in view.
    QTest::newRow("offset past the content") << PlainRasterCase{120, 60, 10.5, 2, 10000, 3, 0, 0} << 1000 << 2;
    QTest::newRow("offset below the content") << PlainRasterCase{120, 60, 10.5, 2, 0, 5000, 0, 0} << 1000 << 2;
    QTest::newRow("negative offsets count as 0") << PlainRasterCase{50, 50, 6.25, 3, -40, -7, 2, 2} << 300 << 2;
    // matchesRule looks for "beyond" in this name to raise the sample values to 255 with a table
    // of 2 colours. Under another name the row would test ordinary values only.
    QTest::newRow("values beyond the table") << PlainRasterCase{64, 64, 16, 4, 0, 0, 20, 30} << 400 << 2;
    // The content is 29.7 pixels wide and 13 rows of 9, or 117 pixels, high, which leaves
    // background on the right and below.
    QTest::newRow("content narrower and lower") << PlainRasterCase{200, 150, 3.3, 9, 0, 0, 1, 4} << 40 << 8;
    QTest::newRow("last row partly filled") << PlainRasterCase{100, 100, 9.9, 5, 0, 0, 0, 0} << 57 << 4;
    QTest::newRow("long period, few samples") << PlainRasterCase{100, 20, 999999.99, 1, 0, 0, 0, 0} << 77 << 2;
    // Rows are 2 pixels wide and offsetX hides one, so a single column of content remains.
    QTest::newRow("period 2 at point 1") << PlainRasterCase{64, 64, 2, 1, 1, 1, 10, 60} << 5000 << 256;
    QTest::newRow("odd point, fractional offsets") << PlainRasterCase{97, 83, 3.33, 17, 5, 9, 6, 9} << 400 << 4;
}

void TestRasterRule::matchesRule()
{
    QFETCH(PlainRasterCase, rasterCase);
    QFETCH(int, sampleCount);
    QFETCH(int, colorCount);
    // Values up to 255 whatever the table: signed groups can give them.
    const int values = QByteArray(QTest::currentDataTag()).contains("beyond") ? 256 : colorCount;
    const QString mismatch = firstMismatch(rasterCase, randomSamples(sampleCount, values, 5), colorCount);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestRasterRule::randomCases()
{
    // All cases come from this one sequence, so adding or moving a draw changes every case after
    // it.
    QRandomGenerator random(99);
    for (int round = 0; round < 150; ++round) {
        PlainRasterCase c;
        c.width = 1 + random.bounded(160);
        c.height = 1 + random.bounded(120);
        c.pointSize = 1 + random.bounded(12);
        // Gives 2.00 to 201.99 in steps of 0.01, so most periods are fractional.
        c.period = 2 + random.bounded(20000) / 100.0;
        const int n = 1 + random.bounded(20000);
        c.offsetX = random.bounded(4) == 0 ? random.bounded(3000) - 100 : 0;
        c.offsetY = random.bounded(4) == 0 ? random.bounded(3000) - 100 : 0;
        // May reach n + 9, beyond the last sample n - 1, to cover selections outside the content.
        c.cursor = random.bounded(n + 10);
        c.anchor = random.bounded(4) == 0 ? random.bounded(n + 10) : c.cursor;
        const int colors = 1 << (1 + random.bounded(8));
        // Some rounds with the last samples pending.
        if (round % 5 == 0)
            c.ready = random.bounded(n + 1);
        // Copied after `ready` is set, so both drawings have the same samples pending.
        PlainRasterCase before = c;
        before.cursor = random.bounded(n + 10);
        before.anchor = random.bounded(2) == 0 ? before.cursor : random.bounded(n + 10);
        // A scroll moves the old pixels only when the content fills the height.
        if (qint64(c.pointSize) * qint64(std::ceil(n / c.period)) >= c.height)
            before.offsetY =
                random.bounded(3) == 0 ? c.offsetY : std::max<qint64>(c.offsetY + random.bounded(60) - 30, 0);
        // Odd rounds redraw partially and every third round uses windows, so any six rounds in a
        // row cover all four combinations.
        const QString mismatch = firstMismatch(c, randomSamples(n, colors, quint32(round)), colors,
                                               round % 2 ? &before : nullptr, round % 3 == 0);
        QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("round %1, period %2, point %3: %4")
                                                    .arg(round)
                                                    .arg(c.period)
                                                    .arg(c.pointSize)
                                                    .arg(mismatch)));
    }
}

void TestRasterRule::selectionChangeRedrawsEnough_data()
{
    // rasterCase is the state after the change; the other columns describe the state drawn before
    // it.
    QTest::addColumn<PlainRasterCase>("rasterCase");
    QTest::addColumn<int>("oldCursor");
    QTest::addColumn<int>("oldAnchor");
    QTest::addColumn<int>("oldOffsetY"); // the raster fills the view's height whenever it differs

    //                                          w    h   period  ps  ox  oy  cur anchor
    QTest::newRow("cursor one step right") << PlainRasterCase{120, 90, 12.5, 4, 0, 0, 31, 31} << 30 << 30 << 0;
    QTest::newRow("cursor to the next row") << PlainRasterCase{120, 90, 12.5, 4, 0, 0, 44, 44} << 31 << 31 << 0;
    // Row 3 starts at 37.5, so sample 37 shows at the end of row 2 and the start of row 3. Sample
    // 12 straddles 12.5 likewise, and both rows of each must be redrawn.
    QTest::newRow("cursor on a straddling sample") << PlainRasterCase{120, 90, 12.5, 4, 0, 0, 37, 37} << 12 << 12 << 0;
    QTest::newRow("selection grows") << PlainRasterCase{120, 90, 12.5, 4, 0, 0, 90, 10} << 60 << 10 << 0;
    QTest::newRow("selection shrinks") << PlainRasterCase{120, 90, 12.5, 4, 0, 0, 30, 10} << 90 << 10 << 0;
    // The selection goes from 5-20 to 20-200: sample 20 stays selected while samples on both sides
    // of it change.
    QTest::newRow("anchor jumps across") << PlainRasterCase{120, 90, 12.5, 4, 0, 0, 20, 200} << 20 << 5 << 0;
    QTest::newRow("far jump with offsets") << PlainRasterCase{100, 70, 33.3, 3, 17, 40, 900, 900} << 150 << 150 << 40;
    QTest::newRow("from outside the view") << PlainRasterCase{60, 40, 20, 2, 0, 0, 15, 15} << 5000 << 5000 << 0;
    QTest::newRow("point 1") << PlainRasterCase{200, 100, 400.25, 1, 0, 0, 1201, 1200} << 1200 << 1200 << 0;
    QTest::newRow("scroll down one point") << PlainRasterCase{120, 90, 12.5, 4, 0, 44, 31, 31} << 28 << 28 << 40;
    QTest::newRow("scroll up one point") << PlainRasterCase{120, 90, 12.5, 4, 0, 36, 31, 31} << 34 << 34 << 40;
    // A move of 7 pixels at point 5 is no whole number of rows, so a row can be partly kept and
    // partly new.
    QTest::newRow("scroll by odd pixels") << PlainRasterCase{120, 90, 12.25, 5, 3, 107, 300, 280} << 300 << 300 << 100;
    // The move of 300 exceeds the height of 90, so no old pixel is still of use.
    QTest::newRow("scroll past the view") << PlainRasterCase{120, 90, 12.5, 4, 0, 300, 31, 31} << 31 << 31 << 0;
    QTest::newRow("scroll at point 1") << PlainRasterCase{150, 80, 40.5, 1, 0, 11, 500, 500} << 459 << 459 << 10;
}

void TestRasterRule::selectionChangeRedrawsEnough()
{
    QFETCH(PlainRasterCase, rasterCase);
    QFETCH(int, oldCursor);
    QFETCH(int, oldAnchor);
    QFETCH(int, oldOffsetY);
    PlainRasterCase before = rasterCase;
    before.cursor = oldCursor;
    before.anchor = oldAnchor;
    before.offsetY = oldOffsetY;
    // A redraw that is too small leaves old pixels and fails here; one that is larger than needed
    // still passes.
    const QString mismatch = firstMismatch(rasterCase, randomSamples(6000, 4, 8), 4, &before);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void TestRasterRule::keepsToItsBuffer()
{
    // Lines carry padding beyond the width: it must stay untouched.
    const QVector<quint8> samples = randomSamples(1000, 2, 3);
    const ColorLookup lookup = ColorLookup::from(tableOf(2, 1).constData(), tableOf(2, 2).constData(), 2);
    RasterInput input;
    input.samples = samples.constData();
    input.sampleCount = samples.size();
    input.period = 12.5;
    input.pointSize = 2;
    input.colors = &lookup;
    const int width = 30;
    const int height = 20;
    const int stride = 40;
    // The filler has alpha 0x55 while table colours have 0xff, so no drawn sample can be mistaken
    // for it.
    QVector<QRgb> buffer(stride * height, 0x55555555);
    // The line length is passed in bytes: 40 pixels of 4 bytes are 160.
    renderRaster(input, reinterpret_cast<uchar *>(buffer.data()), qsizetype(stride) * qsizetype(sizeof(QRgb)), width,
                 height);
    for (int y = 0; y < height; ++y) {
        for (int x = width; x < stride; ++x)
            QCOMPARE(buffer[y * stride + x], QRgb(0x55555555));
        // Checks that each line was drawn at all; otherwise a raster that writes nothing would
        // pass.
        QVERIFY(buffer[y * stride] != QRgb(0x55555555));
    }
}

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRasterRule)
#include "tst_rasterrule.moc"
