#include "viewgeometry.h"

#include <algorithm>
#include <cmath>

PointCell ViewGeometry::cellAt(double position) const
{
    // The quotient may round across a row's start; the raster's own
    // products decide which row a position falls in.
    auto row = qint64(std::floor(position / period));
    if (double(row + 1) * period <= position)
        ++row;
    else if (double(row) * period > position)
        --row;
    // The column likewise: the last whole one whose start the drawing's sum
    // puts at or before the position, whatever the difference rounds to.
    const double rowStart = double(row) * period;
    auto column = qint64(position - rowStart);
    if (rowStart + double(column + 1) <= position)
        ++column;
    else if (column > 0 && rowStart + double(column) > position)
        --column;
    return {column, row};
}

int ViewGeometry::rowOf(int sample) const
{
    return int(cellAt(sample).row);
}

int ViewGeometry::firstOfRow(int row) const
{
    return int(std::ceil(row * period));
}

int ViewGeometry::lastOfRow(int row) const
{
    return int(std::floor((row + 1) * period) - 1);
}

int ViewGeometry::columnOf(int sample) const
{
    return int(cellAt(sample).column);
}

int ViewGeometry::sampleInColumn(int row, int column) const
{
    // The row's first whole sample plus the column lands in that column;
    // the sample before the next row's first is the row's last, a
    // straddling one included.
    return std::min(firstOfRow(row) + column, firstOfRow(row + 1) - 1);
}

int ViewGeometry::rowCount() const
{
    return int(std::ceil(sampleCount / period));
}

double ViewGeometry::contentWidth() const
{
    return pointSize * period;
}

double ViewGeometry::contentHeight() const
{
    return sampleCount / period * pointSize;
}

double ViewGeometry::limitX() const
{
    return pointSize * period - viewWidth;
}

double ViewGeometry::limitY() const
{
    return std::ceil(sampleCount / period) * pointSize - viewHeight;
}

qint64 ViewGeometry::pointRowAt(qint64 contentY) const
{
    return contentY / pointSize;
}

double ViewGeometry::pointColumnAt(qint64 contentX) const
{
    return double(contentX) / pointSize;
}

double ViewGeometry::exactPosition(qint64 contentX, qint64 contentY) const
{
    return double(pointRowAt(contentY)) * period + pointColumnAt(contentX);
}

double ViewGeometry::wholePointPosition(qint64 contentX, qint64 contentY) const
{
    return double(pointRowAt(contentY)) * period + double(wholePointColumnAt(contentX));
}

qint64 ViewGeometry::wholePointColumnAt(qint64 contentX) const
{
    return contentX / pointSize;
}

bool ViewGeometry::rowsFitHeight() const
{
    return viewHeight >= contentHeight();
}

ViewPlace ViewGeometry::clamped(const ViewPlace &place) const
{
    const int last = std::max(sampleCount - 1, 0);
    ViewPlace result;
    result.offsetX = clampOffset(place.offsetX, limitX());
    result.offsetY = clampOffset(place.offsetY, limitY());
    result.cursor = std::clamp(place.cursor, 0, last);
    result.anchor = std::clamp(place.anchor, 0, last);
    return result;
}

ViewPlace ViewGeometry::zoomedAround(const ViewPlace &place, int newPointSize, int x, int y) const
{
    // The pixel's place in points stays the same at the new size.
    const double columns = double(x + std::max<qint64>(place.offsetX, 0)) / pointSize;
    const double rows = double(y + std::max<qint64>(place.offsetY, 0)) / pointSize;
    ViewGeometry zoomed = *this;
    zoomed.pointSize = newPointSize;
    ViewPlace result = place;
    result.offsetX = qint64(std::floor(columns * newPointSize)) - x;
    result.offsetY = qint64(std::floor(rows * newPointSize)) - y;
    return zoomed.clamped(result);
}

int pointSizeToFit(int viewWidth, double period)
{
    return std::max(int(viewWidth / period), 1);
}

namespace {

// Far beyond any content (2^31 samples at the largest point size and period
// stay below 2^60 pixels), yet exact in a double and safe to add to.
constexpr double farthestOffset = 0x1p61;

} // namespace

qint64 clampOffset(qint64 offset, double limit)
{
    if (double(offset) > limit)
        offset = qint64(std::clamp(limit, -farthestOffset, farthestOffset));
    return std::max<qint64>(offset, 0);
}

qint64 draggedOffset(qint64 offset, int pointerDelta, double scale)
{
    // A strip of no length has no scale; the pointer then moves nothing.
    const double moved = scale > 0 ? pointerDelta / scale : 0.0;
    const double sum = std::trunc(moved + double(offset));
    return qint64(std::clamp(sum, -farthestOffset, farthestOffset));
}

double stripScale(int stripLength, double contentLength)
{
    return stripLength / contentLength;
}

Thumb thumbFor(int stripLength, double contentLength, qint64 offset)
{
    const double scale = stripScale(stripLength, contentLength);
    // Capped in double before truncating: a tiny content gives a scale whose
    // product does not fit an int.
    const double length = std::min(stripLength * scale, double(stripLength));
    const int thumbLength = std::max(int(length), minimumThumbLength);
    // At the far end a thumb of the minimum length would reach past the
    // strip's end and all but vanish.
    const double farthest = std::max(stripLength - thumbLength, 0);
    double position = double(offset) * scale;
    // Negative, or not a number at all (no offset over no content).
    if (!(position > 0))
        position = 0;
    return Thumb{int(std::min(position, farthest)), thumbLength};
}
