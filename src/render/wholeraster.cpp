/*
 * Turns a raster description, drawn either in rows of a fixed period or in rows that start at
 * matches, into a picture size and into bands of pixels. The row range is first cut to the rows
 * that exist, and both the extent and each band's offset are derived from that cut range, so they
 * agree. A band is drawn from samples in memory, or from per-row windows filled through the reader
 * just before the drawing call.
 */
#include "wholeraster.h"
#include "errormarks.h"
#include "matchrowsraster.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The decode errors among the samples a band's windows hold; none when the
// raster tells no errors.
std::unique_ptr<ErrorMarks> errorsIn(const WholeRaster &raster, const std::vector<RowWindow> &windows)
{
    // The span also covers the gaps between windows, so at a long period the errors are asked for
    // over more samples than the band shows.
    const PositionRange span = windowSpan(windows.data(), qint64(windows.size()));
    if (!raster.errors || span.end <= span.first)
        return nullptr;
    return std::make_unique<ErrorMarks>(raster.errors(span.first, span.end - 1));
}

} // namespace

qint64 WholeRaster::totalRows() const
{
    if (rowsAtMatches)
        return rowsAtMatches->rowCount();
    // The height is a whole multiple of the point size, so the division is exact: 10 samples at
    // period 4 and point size 5 give 15 pixels, hence 3 rows.
    return rasterExtent(sampleCount, period, pointSize).height / pointSize;
}

qint64 WholeRaster::firstDrawnRow() const
{
    // The upper bound is the row count itself, not the last row: a start past the end leaves zero
    // rows to draw, and exportFits then refuses the empty picture.
    return std::clamp<qint64>(firstRow, 0, totalRows());
}

qint64 WholeRaster::drawnRows() const
{
    const qint64 left = totalRows() - firstDrawnRow();
    // A negative rowCount means all rows from the first drawn one. With 100 rows, a start at 90
    // and a rowCount of 20, 10 remain.
    return rowCount < 0 ? left : std::min(rowCount, left);
}

RasterExtent WholeRaster::extent() const
{
    RasterExtent picture = rasterExtent(sampleCount, period, pointSize);
    if (rowsAtMatches)
        picture.width = rowsAtMatches->widestRow() * pointSize;
    picture.height = drawnRows() * pointSize;
    return picture;
}

bool exportFits(const RasterExtent &extent)
{
    // The sides are tested before the product, so only bounded sides are ever multiplied.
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

// `top` counts pixel rows from the first drawn row, not from the start of the content. The buffer
// must be extent().width pixels wide, and that width must fit an int, which exportFits is there to
// check beforehand.
void renderRows(const WholeRaster &raster, qint64 top, int rows, uchar *bits, qsizetype bytesPerLine)
{
    if (raster.rowsAtMatches) {
        MatchRowsInput input;
        input.samples = raster.samples;
        input.rows = raster.rowsAtMatches;
        input.pointSize = raster.pointSize;
        input.offsetY = raster.firstDrawnRow() * raster.pointSize + top;
        // Read through the reader: each drawn row by itself, as far as the
        // rows' width limit lets it run.
        std::vector<std::vector<quint8>> rowSamples;
        std::vector<RowWindow> windows;
        if (!raster.samples && raster.read) {
            const qint64 count = raster.rowsAtMatches->rowCount();
            const qint64 firstRow = std::min(input.offsetY / raster.pointSize, count);
            // Without rows this gives -1, so the loop does not run.
            const qint64 lastRow = std::min((input.offsetY + rows - 1) / raster.pointSize, count - 1);
            for (qint64 row = firstRow; row <= lastRow; ++row) {
                const qint64 start = raster.rowsAtMatches->rowStart(row);
                const qint64 length = raster.rowsAtMatches->rowLength(row);
                rowSamples.emplace_back(size_t(std::max<qint64>(length, 0)));
                const qint64 got = length > 0 ? raster.read(start, length, rowSamples.back().data()) : 0;
                // The pointer stays valid while rowSamples grows, since moving the inner vectors
                // keeps their heap buffers.
                windows.push_back(RowWindow{start, got, rowSamples.back().data()});
            }
            input.rowWindows = windows.data();
            input.firstWindowRow = firstRow;
            input.windowCount = qint64(windows.size());
        }
        input.colors = &raster.colors;
        input.background = raster.background;
        const std::unique_ptr<ErrorMarks> errors = errorsIn(raster, windows);
        input.errorMarks = errors.get();
        renderMatchRows(input, bits, bytesPerLine, int(raster.extent().width), rows);
        return;
    }
    RasterInput input;
    input.samples = raster.samples;
    input.sampleCount = raster.sampleCount;
    // Read through the reader: only the samples of the band's point rows,
    // each row by itself (at a long period they lie far apart).
    std::vector<std::vector<quint8>> rowSamples;
    std::vector<RowWindow> windows;
    const qint64 offsetY = raster.firstDrawnRow() * raster.pointSize + top;
    if (!raster.samples && raster.read) {
        const qint64 firstRow = offsetY / raster.pointSize;
        // The last pixel row is inclusive: offset 70 with 15 rows at point size 5 covers point
        // rows 14 to 16.
        const qint64 lastRow = (offsetY + rows - 1) / raster.pointSize;
        const int width = int(raster.extent().width);
        for (qint64 row = firstRow; row <= lastRow; ++row) {
            const PositionRange range =
                rowPositions(row, raster.period, raster.pointSize, 0, width, raster.sampleCount);
            rowSamples.emplace_back(size_t(std::max<qint64>(range.end - range.first, 0)));
            const qint64 got = range.end > range.first
                                   ? raster.read(range.first, range.end - range.first, rowSamples.back().data())
                                   : 0;
            // A row without samples still gets a window, because windows are matched to rows by
            // index. A short read shortens the window, and the positions after it draw as pending.
            windows.push_back(RowWindow{range.first, got, rowSamples.back().data()});
        }
        // Taken only after the loop, as push_back may move the array.
        input.rowWindows = windows.data();
        input.firstWindowRow = firstRow;
        input.windowCount = qint64(windows.size());
    }
    input.period = raster.period;
    input.pointSize = raster.pointSize;
    input.offsetX = 0;
    input.offsetY = offsetY;
    input.selectionFirst = 0;
    // A last index below the first means that nothing is selected.
    input.selectionLast = -1;
    input.colors = &raster.colors;
    input.background = raster.background;
    // Held here because the input keeps only a raw pointer, which must last through the drawing
    // call.
    const std::unique_ptr<ErrorMarks> errors = errorsIn(raster, windows);
    input.errorMarks = errors.get();
    renderRaster(input, bits, bytesPerLine, int(raster.extent().width), rows);
}
