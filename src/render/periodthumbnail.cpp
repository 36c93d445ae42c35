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
    // Only the rows that fit are ever read.
    input.sampleCount = int(std::min<qint64>(count - first, std::numeric_limits<int>::max()));
    input.period = period;
    input.pointSize = std::clamp(int(double(size.width()) / period), 1, 4);
    input.selectionFirst = std::numeric_limits<int>::max();
    input.selectionLast = -1;
    input.colors = &colors;
    renderRaster(input, image.bits(), image.bytesPerLine(), image.width(), image.height());
    return image;
}
