/*
 * Converts between sample indices, point rows and columns, and content pixels, and derives scroll
 * limits and strip thumbs from them. The period may be fractional, so a sample can straddle two
 * rows, and the conversions differ in how they round. The methods only read the geometry's fields;
 * period and point size must not be zero.
 */
#include "viewgeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

int ViewGeometry::rowOf(int sample) const
{
    return int(sample / period);
}

int ViewGeometry::firstOfRow(int row) const
{
    return int(std::ceil(row * period));
}

int ViewGeometry::lastOfRow(int row) const
{
    // Last sample wholly inside the row: at period 2.5, row 0 ends with sample 1 and firstOfRow(1)
    // is 3, so the straddling sample 2 is neither.
    return int(std::floor((row + 1) * period) - 1);
}

int ViewGeometry::columnOf(int sample) const
{
    return int(sample - rowOf(sample) * period);
}

int ViewGeometry::reportedColumn(int sample) const
{
    return sample % int(period);
}

int ViewGeometry::reportedRow(int sample) const
{
    return int(sample / period);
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
    // Rounded up so that a part-filled last row can be scrolled fully into view: 10 samples at
    // period 4 and point size 5 make 3 rows, or 15 pixels. Negative when the content is smaller
    // than the view.
    return std::ceil(sampleCount / period) * pointSize - viewHeight;
}

int ViewGeometry::pointRowAt(int contentY) const
{
    return contentY / pointSize;
}

double ViewGeometry::pointColumnAt(int contentX) const
{
    return double(contentX) / pointSize;
}

double ViewGeometry::exactPosition(QPoint contentPixel) const
{
    return pointRowAt(contentPixel.y()) * period + pointColumnAt(contentPixel.x());
}

double ViewGeometry::wholePointPosition(QPoint contentPixel) const
{
    // Drops the fraction within a point: at period 2.5 and point size 5, pixel (8, 5) gives 2.5 +
    // 1 = 3.5, sample 3, where exactPosition gives 4.1, sample 4.
    return pointRowAt(contentPixel.y()) * period + wholePointColumnAt(contentPixel.x());
}

int ViewGeometry::wholePointColumnAt(int contentX) const
{
    return contentX / pointSize;
}

bool ViewGeometry::rowsFitHeight() const
{
    return viewHeight >= contentHeight();
}

int clampOffset(int offset, double limit)
{
    if (offset > limit)
        offset = int(limit);
    // Comes last, so a negative limit, meaning the content fits, ends as offset 0.
    return std::max(offset, 0);
}

int draggedOffset(int offset, int pointerDelta, double scale)
{
    // A strip of no length has no scale; the pointer then moves nothing.
    const double moved = scale > 0 ? pointerDelta / scale : 0.0;
    const double sum = std::trunc(moved + offset);
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // Held to the int range first, since converting a larger double is undefined.
    return int(std::min(std::max(sum, lowest), highest));
}

double stripScale(int stripLength, double contentLength)
{
    return stripLength / contentLength;
}

Thumb thumbFor(int stripLength, double contentLength, int offset)
{
    const double scale = stripScale(stripLength, contentLength);
    // Capped in double before truncating: a tiny content gives a scale whose
    // product does not fit an int.
    const double length = std::min(stripLength * scale, double(stripLength));
    const double position = std::min(offset * scale, double(std::numeric_limits<int>::max()));
    // A strip of 200 over content of 800 at offset 100 has scale 0.25: length 50, position 25.
    return Thumb{int(position), std::max(int(length), minimumThumbLength)};
}
