#ifndef VARNEL_RASTER_H
#define VARNEL_RASTER_H

#include <QRgb>
#include <QtGlobal>

#include <array>
#include <functional>

// Colours indexed by any byte value: the table's own entries, and a fixed
// colour for values beyond it (a signed group such as "-1" gives 255).
struct ColorLookup
{
    std::array<QRgb, 256> normal{};
    std::array<QRgb, 256> selected{};

    static ColorLookup from(const QRgb *colors, const QRgb *selectedColors, int count);
};

// The colour drawn for a sample value that has no table entry.
constexpr QRgb outOfTableColor = 0xffffffff;

// Samples drawn in a colour of their own whatever their values: the
// matches of a search.
class SampleMarks
{
public:
    virtual ~SampleMarks() = default;
    // Calls `visit` with every run [first, last] of marked samples that
    // meets [from, to], in increasing order.
    virtual void forEachRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const = 0;
    // Whether some marked samples belong to matches that differ from their
    // pattern. Those are drawn in a mark colour of their own, and the exact
    // matches over them again: an exact match keeps its colour where an
    // inexact one overlaps it.
    virtual bool hasInexact() const { return false; }
    virtual void forEachInexactRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const
    {
        Q_UNUSED(from)
        Q_UNUSED(to)
        Q_UNUSED(visit)
    }
    virtual void forEachExactRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const
    {
        forEachRun(from, to, visit);
    }
};

// A light magenta and a light cyan: half saturated at full value, where no
// palette goes. The hue wheel's colours are nearly fully saturated, the
// grey ramp has none, viridis stays dark or yellow-green, and every
// selected colour is darker; white would vanish in the grey ramp.
constexpr QRgb markColor = 0xffff80ff;
constexpr QRgb selectedMarkColor = 0xff80ffff;
// Matches with bit errors: a light orange and a light lime, half saturated
// at full value for the same reasons, and apart from the two above.
constexpr QRgb inexactMarkColor = 0xffffc080;
constexpr QRgb selectedInexactMarkColor = 0xffc0ff80;
// Where a line decode met an error: a light blue, half saturated at full
// value like the marks and apart from them.
constexpr QRgb decodeErrorColor = 0xff8080ff;
// The view's background: pixels that show no sample.
constexpr QRgb viewBackground = 0xff000000;

// The view's colour tables for `count` sample values (count entries each):
// hues spread evenly over the colour circle, vivid for plain points, pale
// and darker for selected ones, the same hue for the same value.
void hueWheelColors(int count, QRgb *colors, QRgb *selectedColors);

// The raster's extent in pixels: trunc(pointSize x period) wide and
// pointSize x ceil(sampleCount / period) high. 64-bit: the rows of a long
// file times the point size pass the int range.
struct RasterExtent
{
    qint64 width = 0;
    qint64 height = 0;
};
RasterExtent rasterExtent(qint64 sampleCount, double period, int pointSize);

// The samples of one point row that a drawing shows: positions
// [first, first + count), the first at `samples`.
struct RowWindow
{
    qint64 first = 0;
    qint64 count = 0;
    const quint8 *samples = nullptr;
};

struct RasterInput
{
    // The whole data, sample k at samples[k]; read only when rowWindows is
    // null.
    const quint8 *samples = nullptr;
    qint64 sampleCount = 0;
    // Positions from here on are pending and drawn in pendingColor; every
    // one is ready when negative.
    qint64 readySamples = -1;
    // Or only what each drawn point row shows: window i belongs to point
    // row firstWindowRow + i. A position outside its row's window draws as
    // pending, so a drawing never reads beyond what it was given.
    const RowWindow *rowWindows = nullptr;
    qint64 firstWindowRow = 0;
    qint64 windowCount = 0;
    double period = 2.0;
    int pointSize = 5;
    qint64 offsetX = 0; // content pixels; a negative offset counts as 0
    qint64 offsetY = 0;
    // Inclusive range of selected sample indices; none when first > last.
    qint64 selectionFirst = 0;
    qint64 selectionLast = 0;
    const ColorLookup *colors = nullptr;
    QRgb background = viewBackground;
    const SampleMarks *marks = nullptr; // none when null
    // Decode errors, drawn over everything else in decodeErrorColor.
    const SampleMarks *errorMarks = nullptr;
};

// The positions [first, end) that point row `row` shows in a drawing of
// `width` pixels from content column offsetX, found with the drawing's own
// expressions: what a view fetches into that row's window. Empty past the
// data.
struct PositionRange
{
    qint64 first = 0;
    qint64 end = 0;
};
PositionRange rowPositions(qint64 row, double period, int pointSize, qint64 offsetX, int width, qint64 sampleCount);
// The samples from the first window's first to the last window's last, the
// windows in increasing order; empty when no window holds a sample.
PositionRange windowSpan(const RowWindow *windows, qint64 count);

// Draws the samples as points into a 32-bit image buffer of width x height
// pixels. Row r of points begins at sample position r * period; content pixel
// (x + offsetX, y + offsetY) shows at (x, y). Pixels with no sample get the
// background colour, so the whole buffer is written.
//
// With `partial`, the buffer must already hold the right pixels in every row
// outside the fresh band, except for the selection: only the point rows that
// show a sample of the changed ranges, and the rows of the fresh band, are
// drawn again. Enough after a selection change when the ranges cover every
// sample whose selected state changed.
struct SampleRanges
{
    struct Range
    {
        qint64 first = 0;
        qint64 last = -1;
    };
    std::array<Range, 2> ranges{};
};
struct PartialRedraw
{
    SampleRanges changed;
    int freshFrom = 0; // pixel rows [freshFrom, freshTo) are drawn whatever they show
    int freshTo = 0;
};
// Pixel rows [first, end) of a drawing; empty when end <= first.
struct RowSpan
{
    int first = 0;
    int end = 0;
};
// Returns the pixel rows it wrote, so that only they need showing again.
RowSpan renderRaster(const RasterInput &input, uchar *bits, qsizetype bytesPerLine, int width, int height,
                     const PartialRedraw *partial = nullptr);

// Moves the pixel rows of a drawing up by `dy` rows (down for a negative
// one), as a vertical scroll by dy pixels moves the content, and returns the
// band of rows that no longer hold anything valid.
PartialRedraw scrollRows(uchar *bits, qsizetype bytesPerLine, int height, int dy);

// The samples whose selected state differs between two selections.
SampleRanges selectionChange(qint64 oldFirst, qint64 oldLast, qint64 newFirst, qint64 newLast);

#endif // VARNEL_RASTER_H
