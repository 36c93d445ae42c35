#ifndef VARNEL_WHOLERASTER_H
#define VARNEL_WHOLERASTER_H

#include "raster.h"

class MatchRows;

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

// Every row of the samples (or a range of rows) as the view draws them, in
// plain colours: no cursor and no selection. Drawn a band of pixel rows at a
// time, so that a picture far larger than the memory can be written out.
struct WholeRaster
{
    // Writes samples [first, first + count) to `out`, returns how many it
    // wrote (fewer where they are pending or gone).
    using Reader = std::function<qint64(qint64 first, qint64 count, quint8 *out)>;

    // The samples in memory, sample k at samples[k]; or, when null, read a
    // row at a time through `read`.
    const quint8 *samples = nullptr;
    Reader read;
    qint64 sampleCount = 0;
    // Whatever owns the samples, held by every copy of the raster: a worker
    // drawing it keeps them alive while the window opens another file.
    std::shared_ptr<const void> owner;
    double period = 2.0;
    int pointSize = 5;
    qint64 firstRow = 0;  // point rows, counted as the view counts them
    qint64 rowCount = -1; // every row from firstRow on when negative
    ColorLookup colors = ColorLookup::from(nullptr, nullptr, 0);
    QRgb background = viewBackground;
    // Rows that start at matches instead of every `period` samples, when
    // set: the picture is as wide as the widest of them.
    const MatchRows *rowsAtMatches = nullptr;
    // The samples in [first, last] where reading met an error (a line
    // decode's), marked in decodeErrorColor; none when unset.
    std::function<std::vector<qint64>(qint64 first, qint64 last)> errors;

    // Point rows in all, before the range.
    qint64 totalRows() const;
    // The point rows drawn, after bringing the range into the raster.
    qint64 firstDrawnRow() const;
    qint64 drawnRows() const;
    // The picture: the raster's width, pointSize pixels for every row drawn.
    RasterExtent extent() const;
};

// The largest picture an export writes. Readers built on libpng refuse a
// side over a million pixels unless told otherwise, and 2^28 pixels are a
// gigabyte once a viewer unpacks them into 32-bit pixels.
constexpr qint64 exportMaxSide = 1000000;
constexpr qint64 exportMaxPixels = qint64(1) << 28;

bool exportFits(const RasterExtent &extent);

// "W × H pixels", and the limit in words, for the messages that refuse a
// picture.
QString pictureSizeText(const RasterExtent &extent);
QString exportLimitText();

// Draws the pixel rows [top, top + rows) of the picture into a 32-bit buffer
// of extent().width pixels a line.
void renderRows(const WholeRaster &raster, qint64 top, int rows, uchar *bits, qsizetype bytesPerLine);

#endif // VARNEL_WHOLERASTER_H
