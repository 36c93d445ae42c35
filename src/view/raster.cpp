/*
 * Turns byte samples into pixels by table lookup. ColorLookup fills two 256-entry tables, so a
 * sample byte can index them without a range check. renderRaster works out one pixel line per
 * point row, copies it for that row's other lines and pads with background; it keeps nothing
 * between calls.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

ColorLookup ColorLookup::from(const QRgb *colors, const QRgb *selectedColors, int count)
{
    ColorLookup lookup;
    lookup.normal.fill(outOfTableColor);
    lookup.selected.fill(outOfTableColor);
    // A negative count copies nothing and a count above 256 is cut, so neither table is overrun.
    const int n = std::clamp(count, 0, 256);
    std::copy(colors, colors + n, lookup.normal.begin());
    std::copy(selectedColors, selectedColors + n, lookup.selected.begin());
    return lookup;
}

void renderRaster(const RasterInput &in, uchar *bits, qsizetype bytesPerLine, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const qint64 ox = std::max(in.offsetX, 0);
    const qint64 oy = std::max(in.offsetY, 0);
    const int pointSize = in.pointSize;
    const double period = in.period;
    const double n = in.sampleCount;

    // 64-bit: the rows of a long file times the point size pass the int range.
    const qint64 colLimit = qint64(pointSize * period);
    const qint64 rowLimit = qint64(pointSize) * qint64(std::ceil(n / period));
    const int drawWidth = int(std::min<qint64>(width, colLimit));
    const int drawHeight = int(std::min<qint64>(height, rowLimit));

    // The column part of a pixel's position is the same on every row.
    std::vector<double> columnTerm(size_t(std::max(drawWidth, 0)));
    for (int x = 0; x < drawWidth; ++x)
        columnTerm[size_t(x)] = double(x + ox) / pointSize;

    const QRgb *normal = in.colors->normal.data();
    const QRgb *selected = in.colors->selected.data();
    const unsigned selectionSpan = unsigned(in.selectionLast - in.selectionFirst);

    // No real row is -1, so the first line is always computed and previousLine is set before any
    // copy.
    qint64 previousRow = -1;
    const uchar *previousLine = nullptr;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(bits + y * bytesPerLine);
        if (y >= drawHeight) {
            std::fill(line, line + width, in.background);
            continue;
        }
        const qint64 row = (y + oy) / pointSize;
        if (row == previousRow) {
            // Pixel rows of one point row are identical.
            std::memcpy(line, previousLine, size_t(width) * sizeof(QRgb));
            continue;
        }
        // Rows may start inside a sample: at period 2.5 and point size 4, row 1 starts at 2.5, so
        // its first two pixels show sample 2 and the third, at 3.0, sample 3.
        const double rowStart = double(row) * period;
        int x = 0;
        for (; x < drawWidth; ++x) {
            const double position = rowStart + columnTerm[size_t(x)];
            if (!(n > position))
                break; // positions only grow along a row
            const int k = int(position);
            const quint8 v = in.samples[k];
            // One unsigned comparison tests both ends, given first <= last: for 10 to 14 the span
            // is 4, index 14 gives 4 and is selected, while index 9 wraps to a huge number and is
            // not.
            line[x] = unsigned(k - in.selectionFirst) <= selectionSpan ? selected[v] : normal[v];
        }
        std::fill(line + x, line + width, in.background);
        previousRow = row;
        previousLine = reinterpret_cast<const uchar *>(line);
    }
}
