#include "viewgeometry.h"
#include "matchrows.h"

#include <algorithm>
#include <cmath>

PointCell ViewGeometry::cellAt(double position) const
{
    if (matchRows) {
        const MatchRows::Cell cell = matchRows->cellOf(std::clamp<qint64>(qint64(position), 0, sampleCount - 1));
        return {cell.column, cell.row};
    }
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

qint64 ViewGeometry::rowOf(qint64 sample) const
{
    return cellAt(double(sample)).row;
}

qint64 ViewGeometry::firstOfRow(qint64 row) const
{
    if (matchRows)
        return row < matchRows->rowCount() ? matchRows->rowStart(row) : sampleCount;
    return qint64(std::ceil(double(row) * period));
}

qint64 ViewGeometry::lastOfRow(qint64 row) const
{
    if (matchRows)
        return firstOfRow(row + 1) - 1;
    return qint64(std::floor(double(row + 1) * period) - 1);
}

qint64 ViewGeometry::columnOf(qint64 sample) const
{
    return cellAt(double(sample)).column;
}

qint64 ViewGeometry::sampleInColumn(qint64 row, qint64 column) const
{
    // The row's first whole sample plus the column lands in that column;
    // the sample before the next row's first is the row's last, a
    // straddling one included.
    if (matchRows && row >= matchRows->rowCount())
        return sampleCount;
    return std::min(firstOfRow(row) + column, firstOfRow(row + 1) - 1);
}

PointCell ViewGeometry::readoutAt(double position) const
{
    if (matchRows) {
        const MatchRows::FramePlace place =
            matchRows->frameOf(std::clamp<qint64>(qint64(position), 0, sampleCount - 1));
        return {place.offset, place.frame};
    }
    return cellAt(position);
}

double ViewGeometry::lowerEdgeOf(qint64 sample) const
{
    if (matchRows)
        return double(rowOf(sample) + 1) * pointSize;
    return std::ceil(double(sample) / period) * pointSize;
}

double ViewGeometry::columnsPerRow() const
{
    return matchRows ? double(matchRows->widestRow()) : period;
}

qint64 ViewGeometry::rowCount() const
{
    if (matchRows)
        return matchRows->rowCount();
    return qint64(std::ceil(double(sampleCount) / period));
}

double ViewGeometry::contentWidth() const
{
    return pointSize * columnsPerRow();
}

double ViewGeometry::contentHeight() const
{
    if (matchRows)
        return double(rowCount()) * pointSize;
    return double(sampleCount) / period * pointSize;
}

double ViewGeometry::limitX() const
{
    return contentWidth() - viewWidth;
}

double ViewGeometry::limitY() const
{
    return double(rowCount()) * pointSize - viewHeight;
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
    if (matchRows)
        return wholePointPosition(contentX, contentY);
    return double(pointRowAt(contentY)) * period + pointColumnAt(contentX);
}

double ViewGeometry::wholePointPosition(qint64 contentX, qint64 contentY) const
{
    if (matchRows) {
        // Past a row's end or the last row there is no sample.
        const qint64 sample = matchRows->sampleAt(pointRowAt(contentY), wholePointColumnAt(contentX));
        return double(sample < 0 ? sampleCount : sample);
    }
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
    const qint64 last = std::max<qint64>(sampleCount - 1, 0);
    ViewPlace result;
    result.offsetX = clampOffset(place.offsetX, limitX());
    result.offsetY = clampOffset(place.offsetY, limitY());
    result.cursor = std::clamp<qint64>(place.cursor, 0, last);
    result.anchor = std::clamp<qint64>(place.anchor, 0, last);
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

// Far beyond any content (2^55 samples at the largest point size and the
// shortest period stay below 2^60 pixels), yet exact in a double and safe to
// add to.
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
