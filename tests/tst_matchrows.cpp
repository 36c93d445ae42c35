/*
 * Checks how MatchRows cuts a run of samples into rows, and how drawing and view geometry follow
 * those rows. The row tests compare it with tables, with plain arithmetic or with plainRows, a
 * slow model that walks one sample at a time. The drawing tests render into a pixel buffer and
 * work out the expected colours from sampleAt, or compare a partial redraw with a whole one. The
 * view tests share ViewFixture, whose 11 samples are few enough to follow by hand. A slot ending
 * in _data fills the table for the slot of the same name.
 */
#include "matchrows.h"
#include "matchrowsraster.h"
#include "palette.h"
#include "viewgeometry.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

using Starts = std::vector<qint64>;
// Each row as {first sample, length, 1 for a continuation}.
using Rows = QVector<QVector<qint64>>;
// Lets a table column hold a Starts. Rows needs no such line, as Qt declares a QVector of a known
// element type itself.
Q_DECLARE_METATYPE(Starts)

namespace {

// Reads the rows back through the public accessors into nested vectors, so one QCOMPARE checks
// count, starts, lengths and continuation flags together.
Rows rowsOf(const MatchRows &rows)
{
    Rows out;
    for (qint64 r = 0; r < rows.rowCount(); ++r)
        out.push_back({rows.rowStart(r), rows.rowLength(r), rows.isContinuation(r) ? 1 : 0});
    return out;
}

// The rows worked out sample by sample: a row starts at sample 0, at every
// match and where the row so far has reached the limit.
Rows plainRows(const Starts &starts, qint64 count, qint64 limit)
{
    // Needs sorted starts and a limit of at least 1: length is 1 or more after the first sample,
    // so a limit of 0 would break no row. With starts {2, 12}, 14 samples and limit 4 it gives
    // rows at 0, 2, 6, 10 and 12, of lengths 2, 4, 4, 2 and 2.
    Rows out;
    qint64 length = 0;
    for (qint64 s = 0; s < count; ++s) {
        // Asked once per sample, so repeated starts count as one match and starts at or past count
        // play no part.
        const bool match = std::binary_search(starts.begin(), starts.end(), s);
        if (s == 0 || match || length == limit) {
            // The row opens with length 0 and is counted up below. A match that falls just where
            // the limit is reached still gets flag 0, since it begins a frame of its own.
            out.push_back({s, 0, s == 0 || match ? 0 : 1});
            length = 0;
        }
        ++length;
        ++out.back()[1];
    }
    return out;
}

} // namespace

class TestMatchRows : public QObject
{
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void randomStarts_data();
    void randomStarts();
    void beyond32Bits();
    void drawing_data();
    void drawing();
    void viewDrawing_data();
    void viewDrawing();
    void partialRedrawAsWhole_data();
    void partialRedrawAsWhole();
    void geometry_data();
    void geometry();
};

void TestMatchRows::rows_data()
{
    QTest::addColumn<Starts>("starts");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<qint64>("widest");

    QTest::newRow("no match: rows of the limit")
        << Starts{} << qint64(10) << qint64(4) << Rows{{0, 4, 0}, {4, 4, 1}, {8, 2, 1}} << qint64(4);
    QTest::newRow("first match at 0") << Starts{0, 5} << qint64(12) << qint64(100) << Rows{{0, 5, 0}, {5, 7, 0}}
                                      << qint64(7);
    QTest::newRow("samples before the first match")
        << Starts{3, 7} << qint64(10) << qint64(100) << Rows{{0, 3, 0}, {3, 4, 0}, {7, 3, 0}} << qint64(4);
    // The frame from 2 to 11 has ten samples, cut into 4, 4 and 2; the match at 12 then starts
    // afresh with flag 0.
    QTest::newRow("a long frame continues")
        << Starts{2, 12} << qint64(14) << qint64(4) << Rows{{0, 2, 0}, {2, 4, 0}, {6, 4, 1}, {10, 2, 1}, {12, 2, 0}}
        << qint64(4);
    QTest::newRow("frames of exactly the limit")
        << Starts{0, 8} << qint64(16) << qint64(4) << Rows{{0, 4, 0}, {4, 4, 1}, {8, 4, 0}, {12, 4, 1}} << qint64(4);
    // The second 2 adds no empty row, and 20 lies past the eight samples, so the frame from 5 ends
    // at 7.
    QTest::newRow("repeats and starts past the end")
        << Starts{2, 2, 5, 20} << qint64(8) << qint64(10) << Rows{{0, 2, 0}, {2, 3, 0}, {5, 3, 0}} << qint64(3);
    QTest::newRow("a match on the last sample")
        << Starts{4} << qint64(5) << qint64(10) << Rows{{0, 4, 0}, {4, 1, 0}} << qint64(4);
    QTest::newRow("limit 1") << Starts{1} << qint64(3) << qint64(1) << Rows{{0, 1, 0}, {1, 1, 0}, {2, 1, 1}}
                             << qint64(1);
    QTest::newRow("limit below 1 counts as 1")
        << Starts{} << qint64(2) << qint64(0) << Rows{{0, 1, 0}, {1, 1, 1}} << qint64(1);
    // Without samples there are no rows, even with a start at 0.
    QTest::newRow("no samples") << Starts{0, 3} << qint64(0) << qint64(4) << Rows{} << qint64(0);
}

void TestMatchRows::rows()
{
    QFETCH(Starts, starts);
    QFETCH(qint64, count);
    QFETCH(qint64, limit);
    QFETCH(Rows, expected);
    QFETCH(qint64, widest);

    const MatchRows rows(starts, count, limit);
    QCOMPARE(rowsOf(rows), expected);
    QCOMPARE(rows.rowCount(), qint64(expected.size()));
    QCOMPARE(rows.widestRow(), widest);
    // Every sample's cell, and back.
    for (qint64 s = 0; s < count; ++s) {
        const MatchRows::Cell cell = rows.cellOf(s);
        // The column has to lie inside its row, or the sum on the next line could match by
        // accident: with starts {3, 7}, row 0 and column 3 also add up to sample 3, yet row 0 has
        // only three samples.
        QVERIFY(cell.column >= 0 && cell.column < expected[int(cell.row)][1]);
        QCOMPARE(expected[int(cell.row)][0] + cell.column, s);
        QCOMPARE(rows.sampleAt(cell.row, cell.column), s);
    }
    // Past a row's end, and rows that are not there.
    for (qint64 r = 0; r < rows.rowCount(); ++r)
        QCOMPARE(rows.sampleAt(r, rows.rowLength(r)), qint64(-1));
    // Row -1, the row after the last and column -1 give -1 too. In the table row without samples,
    // row 0 does not exist either.
    QCOMPARE(rows.sampleAt(-1, 0), qint64(-1));
    QCOMPARE(rows.sampleAt(rows.rowCount(), 0), qint64(-1));
    QCOMPARE(rows.sampleAt(0, -1), qint64(-1));
}

// Gaps between matches run from 1 to longestGap, so their size against the limit decides how many
// rows continue. Gaps up to 20 with a limit of 64 give no continuations; a gap of 400 with a limit
// of 7 takes 58 rows.
void TestMatchRows::randomStarts_data()
{
    QTest::addColumn<int>("matches");
    QTest::addColumn<int>("longestGap");
    QTest::addColumn<qint64>("limit");

    QTest::newRow("short frames") << 300 << 20 << qint64(64);
    QTest::newRow("some continue") << 300 << 200 << qint64(64);
    QTest::newRow("most continue") << 200 << 400 << qint64(7);
    QTest::newRow("dense") << 2000 << 3 << qint64(2);
}

// Against rows worked out one sample at a time.
void TestMatchRows::randomStarts()
{
    QFETCH(int, matches);
    QFETCH(int, longestGap);
    QFETCH(qint64, limit);

    // The seed comes from the table row, so a failing case fails again with the same starts.
    QRandomGenerator random(quint32(matches + longestGap));
    Starts starts;
    qint64 at = random.bounded(longestGap);
    for (int i = 0; i < matches; ++i) {
        starts.push_back(at);
        // The added 1 keeps the starts strictly rising, as the binary search in plainRows needs,
        // and keeps frames from being empty.
        at += 1 + random.bounded(longestGap);
    }
    // at has already moved past the last start, so that start is inside the samples even when
    // bounded gives 0.
    const qint64 count = at + random.bounded(longestGap);
    const MatchRows rows(starts, count, limit);
    const Rows expected = plainRows(starts, count, limit);
    QCOMPARE(rowsOf(rows), expected);
    qint64 widest = 0;
    for (const auto &row : expected)
        widest = std::max(widest, row[1]);
    QCOMPARE(rows.widestRow(), widest);
    for (qint64 s = 0; s < count; ++s)
        QCOMPARE(rows.sampleAt(rows.cellOf(s).row, rows.cellOf(s).column), s);
}

// Samples and rows past 2^32.
void TestMatchRows::beyond32Bits()
{
    // 5 * 2^32 is 21474836480, so an index cut to 32 bits on the way would give wrong rows.
    const qint64 first = qint64(5) << 32;
    const qint64 second = first + 10;
    const qint64 count = qint64(6) << 32;
    const MatchRows rows({first, second}, count, 4096);
    const qint64 before = (first + 4095) / 4096;
    // Rounded up: the 2^32 - 10 samples from second on fill 1048575 rows and 4086 samples of one
    // more.
    const qint64 after = (count - second + 4095) / 4096;
    QCOMPARE(rows.rowCount(), before + 1 + after);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(rows.cellOf(first), (MatchRows::Cell{before, 0}));
    QCOMPARE(rows.cellOf(second - 1), (MatchRows::Cell{before, 9}));
    QCOMPARE(rows.cellOf(second + 4096), (MatchRows::Cell{before + 2, 0}));
    QCOMPARE(rows.rowLength(before), qint64(10));
    QVERIFY(!rows.isContinuation(before + 1));
    QVERIFY(rows.isContinuation(before + 2));
    QCOMPARE(rows.sampleAt(before - 1, 5), (before - 1) * 4096 + 5);
    QCOMPARE(rows.sampleAt(rows.rowCount() - 1, 0), rows.rowStart(rows.rowCount() - 1));
    QCOMPARE(rows.widestRow(), qint64(4096));
    QCOMPARE(rows.cellOf(count - 1).row, rows.rowCount() - 1);
}

// Offsets are in pixels, not samples. At 2 pixels per sample, 3 and 5 start the picture half way
// into a sample both across and down.
void TestMatchRows::drawing_data()
{
    QTest::addColumn<qint64>("offsetX");
    QTest::addColumn<qint64>("offsetY");
    QTest::addColumn<bool>("markContinuations");

    QTest::newRow("whole") << qint64(0) << qint64(0) << false;
    QTest::newRow("continuations marked") << qint64(0) << qint64(0) << true;
    QTest::newRow("scrolled") << qint64(3) << qint64(5) << true;
}

// Every pixel against the rows: a sample's colour where a row has it, the
// background past its end and below the last row, and a white first column
// on continuation rows where asked for.
void TestMatchRows::drawing()
{
    QFETCH(qint64, offsetX);
    QFETCH(qint64, offsetY);
    QFETCH(bool, markContinuations);

    const std::vector<quint8> samples = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2};
    // Rows of samples 0-2, 3-4, 5-8 and 9-10, the last a continuation.
    const MatchRows rows({3, 5}, qint64(samples.size()), 4);
    const QRgb colors[4] = {0xff110000, 0xff002200, 0xff000033, 0xff444444};
    const ColorLookup lookup = ColorLookup::from(colors, colors, 4);
    constexpr int point = 2;
    constexpr int width = 11;
    constexpr int height = 13;
    // The fill is none of the expected colours, so a pixel the drawing skips fails the comparison.
    std::vector<QRgb> pixels(width * height, 0x12345678);
    MatchRowsInput input;
    input.samples = samples.data();
    input.rows = &rows;
    input.pointSize = point;
    input.offsetX = offsetX;
    input.offsetY = offsetY;
    input.colors = &lookup;
    input.background = 0xff000000;
    input.markContinuations = markContinuations;
    renderMatchRows(input, reinterpret_cast<uchar *>(pixels.data()), width * sizeof(QRgb), width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Scrolled by 3 and 5, pixel (0, 0) gives row 5 / 2 = 2 and column 3 / 2 = 1: sample
            // 6, colour 2.
            const qint64 row = (y + offsetY) / point;
            const qint64 column = (x + offsetX) / point;
            const qint64 sample = rows.sampleAt(row, column);
            QRgb expected = sample < 0 ? 0xff000000 : colors[samples[size_t(sample)]];
            // The mark is one pixel wide, not one sample, and belongs to the content: with offsetX
            // 3 it is out of sight.
            if (markContinuations && sample >= 0 && x + offsetX == 0 && rows.isContinuation(row))
                expected = continuationColor;
            QCOMPARE(pixels[size_t(y * width + x)], expected);
        }
    }
}

namespace {

// Marks samples [3, 4] as an exact match and [9, 10] as an inexact one.
class TwoMatches : public SampleMarks
{
public:
    // Both ends of the asked range count. An overlapped run is passed whole: a query for 4 to 8
    // still visits 3 to 4, so the visitor can be given samples outside its range.
    void forEachRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const override
    {
        if (from <= 4 && to >= 3)
            visit(3, 4);
        if (from <= 10 && to >= 9)
            visit(9, 10);
    }
    bool hasInexact() const override { return true; }
    void forEachInexactRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const override
    {
        if (from <= 10 && to >= 9)
            visit(9, 10);
    }
    void forEachExactRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const override
    {
        if (from <= 4 && to >= 3)
            visit(3, 4);
    }
};

// Samples, rows, colours and marks for the view's tests. Members are built in the order they
// stand: lookup is made from colors and selected, so both must stay above it. The windows point
// into samples, so the fixture has to outlive them.
struct ViewFixture
{
    std::vector<quint8> samples = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2};
    // Rows of samples 0-2, 3-4, 5-8 and 9-10, the last a continuation.
    MatchRows rows{{3, 5}, 11, 4};
    QRgb colors[4] = {0xff110000, 0xff002200, 0xff000033, 0xff444444};
    QRgb selected[4] = {0xff550000, 0xff006600, 0xff000077, 0xff888888};
    ColorLookup lookup = ColorLookup::from(colors, selected, 4);
    TwoMatches marks;
    // Each row's samples from `from` on, as a view fetches them; the rest pending.
    std::vector<RowWindow> windows(qint64 from)
    {
        std::vector<RowWindow> out;
        for (qint64 r = 0; r < rows.rowCount(); ++r) {
            // With from 6, rows 0 and 1 end before it and get length 0, row 2 gets samples 6 to 8
            // and row 3 keeps both of its own.
            const qint64 first = std::max(rows.rowStart(r), from);
            const qint64 end = rows.rowStart(r) + rows.rowLength(r);
            out.push_back({first, std::max<qint64>(end - first, 0), samples.data() + first});
        }
        return out;
    }
};

} // namespace

// Both ends of the selection are included, so first 1 with last 0 selects nothing.
void TestMatchRows::viewDrawing_data()
{
    QTest::addColumn<qint64>("selectionFirst");
    QTest::addColumn<qint64>("selectionLast");
    QTest::addColumn<qint64>("fetchedFrom"); // samples before it are not in the windows
    QTest::addColumn<qint64>("ready");       // samples from here on are pending; -1 for none

    QTest::newRow("plain") << qint64(1) << qint64(0) << qint64(0) << qint64(-1);
    QTest::newRow("selection over a match") << qint64(2) << qint64(9) << qint64(0) << qint64(-1);
    QTest::newRow("pending tail") << qint64(0) << qint64(0) << qint64(0) << qint64(7);
    // The windows begin at 6, so samples 0 to 2 and 5 are drawn as pending, while 3 and 4 show as
    // a match without their values.
    QTest::newRow("rows not fetched") << qint64(4) << qint64(4) << qint64(6) << qint64(-1);
}

// The view's drawing: windows of samples, pending ones, the selection and
// both kinds of marks, pixel by pixel.
void TestMatchRows::viewDrawing()
{
    QFETCH(qint64, selectionFirst);
    QFETCH(qint64, selectionLast);
    QFETCH(qint64, fetchedFrom);
    QFETCH(qint64, ready);

    ViewFixture f;
    const std::vector<RowWindow> windows = f.windows(fetchedFrom);
    constexpr int point = 2;
    constexpr int width = 11;
    constexpr int height = 10;
    std::vector<QRgb> pixels(width * height, 0x12345678);
    MatchRowsInput input;
    input.rows = &f.rows;
    input.rowWindows = windows.data();
    input.windowCount = qint64(windows.size());
    input.readySamples = ready;
    input.pointSize = point;
    input.colors = &f.lookup;
    input.selectionFirst = selectionFirst;
    input.selectionLast = selectionLast;
    input.marks = &f.marks;
    input.markContinuations = true;
    renderMatchRows(input, reinterpret_cast<uchar *>(pixels.data()), width * sizeof(QRgb), width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const qint64 row = y / point;
            const qint64 sample = f.rows.sampleAt(row, x / point);
            const bool inSelection = sample >= selectionFirst && sample <= selectionLast;
            QRgb expected = viewBackground;
            if (sample >= 0) {
                // The order is the rule of precedence: a mark hides the pending colour, and
                // pending hides the selection and the sample's own colour.
                if (sample == 3 || sample == 4)
                    expected = inSelection ? selectedMarkColor : markColor;
                else if (sample >= 9)
                    expected = inSelection ? selectedInexactMarkColor : inexactMarkColor;
                else if (sample < fetchedFrom || (ready >= 0 && sample >= ready))
                    expected = pendingColor;
                else
                    expected = (inSelection ? f.selected : f.colors)[f.samples[size_t(sample)]];
                if (x == 0 && f.rows.isContinuation(row))
                    expected = continuationColor;
            }
            QCOMPARE(pixels[size_t(y * width + x)], expected);
        }
    }
}

// Offsets are in pixels at 2 per row, so 0 to 2 moves by one row and 3 to 0 by one and a half.
void TestMatchRows::partialRedrawAsWhole_data()
{
    QTest::addColumn<qint64>("oldFirst");
    QTest::addColumn<qint64>("oldLast");
    QTest::addColumn<qint64>("newFirst");
    QTest::addColumn<qint64>("newLast");
    QTest::addColumn<int>("oldOffsetY");
    QTest::addColumn<int>("newOffsetY");

    QTest::newRow("cursor steps") << qint64(4) << qint64(4) << qint64(5) << qint64(5) << 0 << 0;
    QTest::newRow("selection grows over rows") << qint64(1) << qint64(2) << qint64(1) << qint64(9) << 0 << 0;
    QTest::newRow("scrolled down a row") << qint64(6) << qint64(6) << qint64(7) << qint64(7) << 0 << 2;
    QTest::newRow("scrolled up, odd pixels") << qint64(9) << qint64(9) << qint64(8) << qint64(8) << 3 << 0;
}

// Drawing only what changed gives the pixels of a whole new drawing.
void TestMatchRows::partialRedrawAsWhole()
{
    QFETCH(qint64, oldFirst);
    QFETCH(qint64, oldLast);
    QFETCH(qint64, newFirst);
    QFETCH(qint64, newLast);
    QFETCH(int, oldOffsetY);
    QFETCH(int, newOffsetY);

    ViewFixture f;
    const std::vector<RowWindow> windows = f.windows(0);
    constexpr int width = 9;
    constexpr int height = 5;
    MatchRowsInput input;
    input.rows = &f.rows;
    input.rowWindows = windows.data();
    input.windowCount = qint64(windows.size());
    input.pointSize = 2;
    input.colors = &f.lookup;
    input.marks = &f.marks;
    input.markContinuations = true;
    const auto draw = [&](qint64 first, qint64 last, int offsetY, std::vector<QRgb> &pixels,
                          const PartialRedraw *partial) {
        input.selectionFirst = first;
        input.selectionLast = last;
        input.offsetY = offsetY;
        return renderMatchRows(input, reinterpret_cast<uchar *>(pixels.data()), width * sizeof(QRgb), width, height,
                               partial);
    };
    std::vector<QRgb> whole(width * height, 0);
    draw(newFirst, newLast, newOffsetY, whole, nullptr);
    std::vector<QRgb> pixels(width * height, 0);
    draw(oldFirst, oldLast, oldOffsetY, pixels, nullptr);
    // The order matters: scrollRows shifts the old picture in place and starts the redraw record,
    // the change of selection is added to it, and only then is the new state drawn over the same
    // pixels.
    PartialRedraw redraw =
        scrollRows(reinterpret_cast<uchar *>(pixels.data()), width * sizeof(QRgb), height, newOffsetY - oldOffsetY);
    redraw.changed = selectionChange(oldFirst, oldLast, newFirst, newLast);
    const RowSpan written = draw(newFirst, newLast, newOffsetY, pixels, &redraw);
    QCOMPARE(pixels, whole);
    // A step of the cursor with nothing moved draws only the rows it touches.
    if (oldOffsetY == newOffsetY && oldFirst == oldLast && newFirst == newLast)
        QVERIFY(written.end - written.first < height);
}

// row and column count rows as drawn; frame and offset count from matches. Sample 10 is row 3,
// column 1, but frame 2, offset 5, as the continuation belongs to the frame from sample 5. The
// stretch before the first match is frame 0.
void TestMatchRows::geometry_data()
{
    QTest::addColumn<qint64>("sample");
    QTest::addColumn<qint64>("row");
    QTest::addColumn<qint64>("column");
    QTest::addColumn<qint64>("frame");
    QTest::addColumn<qint64>("offset");

    // Rows 0-2 | 3-4 | 5-8 | 9-10 (a continuation of the frame from 5).
    QTest::newRow("first") << qint64(0) << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("a match") << qint64(3) << qint64(1) << qint64(0) << qint64(1) << qint64(0);
    QTest::newRow("end of a full row") << qint64(8) << qint64(2) << qint64(3) << qint64(2) << qint64(3);
    QTest::newRow("in a continuation") << qint64(10) << qint64(3) << qint64(1) << qint64(2) << qint64(5);
}

// The view's geometry with rows at matches: cells, readouts, row ends,
// extents and the pixel mapping all follow the rows.
void TestMatchRows::geometry()
{
    QFETCH(qint64, sample);
    QFETCH(qint64, row);
    QFETCH(qint64, column);
    QFETCH(qint64, frame);
    QFETCH(qint64, offset);

    ViewFixture f;
    ViewGeometry g;
    g.period = 7.5; // not used with rows at matches
    g.pointSize = 3;
    g.sampleCount = 11;
    g.viewWidth = 5;
    g.viewHeight = 7;
    g.matchRows = &f.rows;
    QCOMPARE(g.cellAt(double(sample)).row, row);
    QCOMPARE(g.cellAt(double(sample)).column, column);
    QCOMPARE(g.readoutAt(double(sample)).row, frame);
    QCOMPARE(g.readoutAt(double(sample)).column, offset);
    QCOMPARE(g.firstOfRow(row), f.rows.rowStart(row));
    QCOMPARE(g.lastOfRow(row), f.rows.rowStart(row) + f.rows.rowLength(row) - 1);
    QCOMPARE(g.sampleInColumn(row, column), sample);
    QCOMPARE(g.wholePointPosition(column * 3 + 2, row * 3 + 1), double(sample));
    QCOMPARE(g.exactPosition(column * 3, row * 3 + 2), double(sample));
    // Past a row's end there is no sample; below the last row neither.
    QCOMPARE(g.wholePointPosition(4 * 3, 1 * 3), 11.0);
    QCOMPARE(g.wholePointPosition(0, 4 * 3), 11.0);
    QCOMPARE(g.sampleInColumn(4, 0), qint64(11));
    // Row 1 ends at sample 4, so the missing column 3 falls back to that last sample. Row 4 has
    // none to fall back to and gives 11, the sample count.
    QCOMPARE(g.sampleInColumn(1, 3), qint64(4));
    QCOMPARE(g.rowCount(), qint64(4));
    QCOMPARE(g.columnsPerRow(), 4.0);
    QCOMPARE(g.contentWidth(), 12.0);
    QCOMPARE(g.contentHeight(), 12.0);
    QCOMPARE(g.limitX(), 7.0);
    QCOMPARE(g.limitY(), 5.0);
    QCOMPARE(g.lowerEdgeOf(sample), double((row + 1) * 3));
}

// Drawing goes to plain memory, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestMatchRows)
#include "tst_matchrows.moc"
