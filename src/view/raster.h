#ifndef VARNEL_RASTER_H
#define VARNEL_RASTER_H

#include <QRgb>
#include <QtGlobal>

#include <array>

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

struct RasterInput
{
    const quint8 *samples = nullptr;
    int sampleCount = 0;
    double period = 2.0;
    int pointSize = 5;
    int offsetX = 0; // a negative offset counts as 0
    int offsetY = 0;
    int selectionFirst = 0; // inclusive range of selected sample indices
    int selectionLast = 0;
    const ColorLookup *colors = nullptr;
    QRgb background = 0xff000000;
};

// Draws the samples as points into a 32-bit image buffer of width x height
// pixels. Row r of points begins at sample position r * period; content pixel
// (x + offsetX, y + offsetY) shows at (x, y). Pixels with no sample get the
// background colour, so the whole buffer is written.
void renderRaster(const RasterInput &input, uchar *bits, qsizetype bytesPerLine, int width, int height);

#endif // VARNEL_RASTER_H
