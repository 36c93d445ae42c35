#ifndef VARNEL_VIEWGEOMETRY_H
#define VARNEL_VIEWGEOMETRY_H

#include <QtGlobal>

class MatchRows;

// The bit view's geometry without a widget: how samples sit in rows of a
// fractional period, how a pixel maps to a sample, and where the offsets and
// thumbs may go. The drawing, the keys and the mouse all read it from here.
//
// Every double-to-int conversion truncates toward zero unless the name says
// otherwise; int operands meet doubles converted first. Sample positions,
// content pixels and offsets are 64-bit: a source has no size limit, and
// rows times the point size pass the int range long before the sample count
// does.

// The ranges of the period and the point size: the window's "Period:" and
// "Point:" inputs take them at start-up, and varnel-cli render checks
// against them.
constexpr double periodMinimum = 2.0;
constexpr double periodMaximum = 999999.99;
constexpr int pointSizeMinimum = 1;
constexpr int pointSizeMaximum = 40;

// Where the view stands: its scroll offsets in content pixels, and the cursor
// and anchor as sample indices.
struct ViewPlace
{
    qint64 offsetX = 0;
    qint64 offsetY = 0;
    qint64 cursor = 0;
    qint64 anchor = 0;
};

// A point of the raster: its column and row, counted in points from the
// top left of the content.
struct PointCell
{
    qint64 column = 0;
    qint64 row = 0;
};

struct ViewGeometry
{
    double period = 2.0; // samples per row, may be fractional
    int pointSize = 5;   // edge of one point in pixels
    qint64 sampleCount = 0;
    int viewWidth = 0; // of the raster area, without the strips
    int viewHeight = 0;
    // Rows that start at matches instead of every period samples; null for
    // the period raster. Every mapping below then follows these rows.
    const MatchRows *matchRows = nullptr;

    // The point that draws sample position `position`: row r draws
    // positions r * S + c for columns c in [0, S), exactly as the raster
    // computes them. The mouse reports the cell of the position under the
    // pointer and the keys that of the cursor's sample, so both name the
    // point where the cursor is drawn.
    PointCell cellAt(double position) const;

    // Row model of the keys, read from cellAt. A sample that straddles two
    // rows belongs to the upper one: it lies after lastOfRow(r - 1) and
    // before firstOfRow(r).
    qint64 rowOf(qint64 sample) const;
    qint64 firstOfRow(qint64 row) const;
    qint64 lastOfRow(qint64 row) const;
    qint64 columnOf(qint64 sample) const;
    // The sample drawn in `column` of `row`, or the row's last one where the
    // row is shorter: Up and Down keep the drawn column through it.
    qint64 sampleInColumn(qint64 row, qint64 column) const;

    // What the readouts show for a position: the point's cell, or with rows
    // at matches the frame as the row and the samples into it as the column.
    PointCell readoutAt(double position) const;
    // The lower edge in content pixels that the view keeps in sight when
    // the cursor steps down onto `sample`.
    double lowerEdgeOf(qint64 sample) const;
    // Columns of the widest row: the period, or the widest row at matches.
    double columnsPerRow() const;

    // Rows the raster draws: ceil(N / S).
    qint64 rowCount() const;
    // Content extents in pixels. The height uses the fractional row count,
    // as the vertical strip and its drag do.
    double contentWidth() const;
    double contentHeight() const;
    // Largest offsets that still show content at the far edge.
    double limitX() const;
    double limitY() const;

    // Pixel to sample position. Both take content pixels (view pixel plus
    // offset). The exact mapping is the drawing's; the whole-point one snaps
    // the column to whole points first and may give the left neighbour of
    // the sample under the pointer when the period is fractional.
    qint64 pointRowAt(qint64 contentY) const;
    double pointColumnAt(qint64 contentX) const;
    double exactPosition(qint64 contentX, qint64 contentY) const;
    double wholePointPosition(qint64 contentX, qint64 contentY) const;
    // The column of the whole-point mapping: whole points left of the pixel.
    qint64 wholePointColumnAt(qint64 contentX) const;

    // The rows fit the view by the fractional content height. A vertical
    // drag then keeps the view at the top, even where limitY, which counts
    // whole rows, is still positive.
    bool rowsFitHeight() const;

    // The place brought back inside this geometry: both offsets into
    // [0, trunc(limit)] and the cursor and anchor onto a sample (0 when
    // there is none). Whatever changes the samples, the period, the point
    // size or the view's size runs the place through it.
    ViewPlace clamped(const ViewPlace &place) const;

    // The place at another point size that keeps the content under view
    // pixel (x, y) where it is, clamped in the new geometry.
    ViewPlace zoomedAround(const ViewPlace &place, int newPointSize, int x, int y) const;
};

// The point size at which one period fills the view's width, at least 1.
int pointSizeToFit(int viewWidth, double period);

// Brings an offset into [0, trunc(limit)], the clamp shared by the keys, the
// strip drags, the wheel and every change of the geometry. A negative limit
// (content narrower than the view) gives 0.
qint64 clampOffset(qint64 offset, double limit);

// One drag step along a strip: the pointer's movement in strip pixels,
// divided by the strip's scale and added to the offset, truncated toward
// zero. Saturates far beyond any content; clamp the result with clampOffset.
qint64 draggedOffset(qint64 offset, int pointerDelta, double scale);

// A scroll strip's thumb: position and length along the strip.
struct Thumb
{
    int position = 0;
    int length = 0;
};

// Minimum thumb length in pixels, applied after the cap at the strip length.
constexpr int minimumThumbLength = 10;

// stripLength: the strip's extent along its axis; contentLength: the
// content's extent along the same axis in pixels. A thumb raised to the
// minimum length stays inside the strip at the far end.
Thumb thumbFor(int stripLength, double contentLength, qint64 offset);

// Pixels of strip per pixel of content; the thumb and its drag share it.
double stripScale(int stripLength, double contentLength);

#endif // VARNEL_VIEWGEOMETRY_H
