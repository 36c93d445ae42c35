/*
 * Draws a small picture of the samples from a given one on, by filling in a raster input with no
 * offset, selection or marks.
 */
#include "periodthumbnail.h"
#include "raster.h"

#include <algorithm>
#include <limits>

QImage periodThumbnail(const quint8 *samples, qint64 count, qint64 first, double period, const ColorLookup &colors,
                       QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    first = std::clamp<qint64>(first, 0, count);
    RasterInput input;
    input.samples = samples + first;
    input.sampleCount = count - first;
    input.period = period;
    // Whole pixels per point, from 1 to 4: width 200 at period 64 gives 3, and at period 500 the 0
    // becomes 1, so the frame is cut at the right.
    input.pointSize = std::clamp(int(double(size.width()) / period), 1, 4);
    input.selectionFirst = std::numeric_limits<qint64>::max();
    input.selectionLast = -1;
    input.colors = &colors;
    renderRaster(input, image.bits(), image.bytesPerLine(), image.width(), image.height());
    return image;
}
