#include "wholeraster.h"

#include <QCoreApplication>

#include <algorithm>

qint64 WholeRaster::firstDrawnRow() const
{
    const qint64 total = rasterExtent(sampleCount, period, pointSize).height / pointSize;
    return std::clamp<qint64>(firstRow, 0, total);
}

qint64 WholeRaster::drawnRows() const
{
    const qint64 total = rasterExtent(sampleCount, period, pointSize).height / pointSize;
    const qint64 left = total - firstDrawnRow();
    return rowCount < 0 ? left : std::min(rowCount, left);
}

RasterExtent WholeRaster::extent() const
{
    RasterExtent picture = rasterExtent(sampleCount, period, pointSize);
    picture.height = drawnRows() * pointSize;
    return picture;
}

bool exportFits(const RasterExtent &extent)
{
    return extent.width > 0 && extent.height > 0 && extent.width <= exportMaxSide && extent.height <= exportMaxSide &&
           extent.width * extent.height <= exportMaxPixels;
}

QString pictureSizeText(const RasterExtent &extent)
{
    return QCoreApplication::translate("WholeRaster", "%1 × %2 pixels")
        .arg(QString::number(extent.width), QString::number(extent.height));
}

QString exportLimitText()
{
    return QCoreApplication::translate("WholeRaster", "at most %1 pixels on a side and %2 (2^28) pixels in all")
        .arg(QString::number(exportMaxSide), QString::number(exportMaxPixels));
}

void renderRows(const WholeRaster &raster, qint64 top, int rows, uchar *bits, qsizetype bytesPerLine)
{
    RasterInput input;
    input.samples = raster.samples;
    input.sampleCount = raster.sampleCount;
    input.period = raster.period;
    input.pointSize = raster.pointSize;
    input.offsetX = 0;
    input.offsetY = raster.firstDrawnRow() * raster.pointSize + top;
    input.selectionFirst = 0;
    input.selectionLast = -1;
    input.colors = &raster.colors;
    input.background = raster.background;
    renderRaster(input, bits, bytesPerLine, int(raster.extent().width), rows);
}
