#include "raster.h"
#include "palette.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

void hueWheelColors(int count, QRgb *colors, QRgb *selectedColors)
{
    const double step = 360.0 / count;
    for (int i = 0; i < count; ++i) {
        const int hue = int(i * step);
        colors[i] = QColor::fromHsv(hue, 250, 250, 255).rgb();
        selectedColors[i] = QColor::fromHsv(hue, 100, 170, 255).rgb();
    }
}

RasterExtent rasterExtent(qint64 sampleCount, double period, int pointSize)
{
    RasterExtent extent;
    extent.width = qint64(pointSize * period);
    extent.height = qint64(pointSize) * qint64(std::ceil(double(sampleCount) / period));
    return extent;
}

ColorLookup ColorLookup::from(const QRgb *colors, const QRgb *selectedColors, int count)
{
    ColorLookup lookup;
    lookup.normal.fill(outOfTableColor);
    lookup.selected.fill(outOfTableColor);
    const int n = std::clamp(count, 0, 256);
    std::copy(colors, colors + n, lookup.normal.begin());
    std::copy(selectedColors, selectedColors + n, lookup.selected.begin());
    return lookup;
}

namespace {

// The first column in [from, to) where `reached` holds, or `to`; `reached`
// must be false up to some column and true from there on.
template<typename Predicate>
int firstColumn(int from, int to, Predicate reached)
{
    while (from < to) {
        const int middle = from + (to - from) / 2;
        if (reached(middle))
            to = middle;
        else
            from = middle + 1;
    }
    return from;
}

// Whether a point row whose drawn columns end at `end` shows a sample of
// the ranges: its samples run from the first column's to the last one's.
template<typename Position>
bool showsAny(const SampleRanges &ranges, int end, Position positionAt)
{
    if (end == 0)
        return false;
    const auto first = qint64(positionAt(0));
    const auto last = qint64(positionAt(end - 1));
    return std::any_of(ranges.ranges.begin(), ranges.ranges.end(),
                       [&](const SampleRanges::Range &r) { return r.first <= last && r.last >= first; });
}

// The drawn width: trunc(pointSize x period) at most.
int drawnWidth(int width, double period, int pointSize)
{
    return int(std::min<qint64>(width, rasterExtent(0, period, pointSize).width));
}

// The column part of a pixel's position, the same on every row.
double columnTerm(int x, qint64 offsetX, int pointSize)
{
    return double(x + offsetX) / pointSize;
}

// Where the samples of one point row are read: sample k at data[k - first]
// for k in [first, end); the rest of the row draws as pending.
struct RowData
{
    const quint8 *data = nullptr;
    qint64 first = 0;
    qint64 end = 0;
};

RowData rowData(const RasterInput &in, qint64 row)
{
    RowData rd;
    if (!in.rowWindows) {
        rd = {in.samples, 0, in.sampleCount};
    } else if (row >= in.firstWindowRow && row - in.firstWindowRow < in.windowCount) {
        const RowWindow &w = in.rowWindows[row - in.firstWindowRow];
        rd = {w.samples, w.first, w.first + w.count};
    }
    if (in.readySamples >= 0)
        rd.end = std::min(rd.end, in.readySamples);
    return rd;
}

} // namespace

PositionRange rowPositions(qint64 row, double period, int pointSize, qint64 offsetX, int width, qint64 sampleCount)
{
    const qint64 ox = std::max<qint64>(offsetX, 0);
    const int drawWidth = drawnWidth(width, period, pointSize);
    const double rowStart = double(row) * period;
    const double n = double(sampleCount);
    if (drawWidth <= 0 || !(n > rowStart + columnTerm(0, ox, pointSize)))
        return {};
    const double lastPosition = rowStart + columnTerm(drawWidth - 1, ox, pointSize);
    const auto first = qint64(rowStart + columnTerm(0, ox, pointSize));
    const qint64 end = n > lastPosition ? qint64(lastPosition) + 1 : sampleCount;
    return {first, std::max(end, first)};
}

SampleRanges selectionChange(qint64 oldFirst, qint64 oldLast, qint64 newFirst, qint64 newLast)
{
    // A sample in one selection but not the other lies between the two
    // first ends or between the two last ends.
    SampleRanges change;
    change.ranges[0] = {std::min(oldFirst, newFirst), std::max(oldFirst, newFirst)};
    change.ranges[1] = {std::min(oldLast, newLast), std::max(oldLast, newLast)};
    return change;
}

PartialRedraw scrollRows(uchar *bits, qsizetype bytesPerLine, int height, int dy)
{
    PartialRedraw redraw;
    const int moved = height - std::abs(dy);
    if (moved <= 0) {
        redraw.freshTo = height;
        return redraw;
    }
    if (dy > 0) {
        std::memmove(bits, bits + dy * bytesPerLine, size_t(moved * bytesPerLine));
        redraw.freshFrom = moved;
        redraw.freshTo = height;
    } else if (dy < 0) {
        std::memmove(bits - dy * bytesPerLine, bits, size_t(moved * bytesPerLine));
        redraw.freshTo = -dy;
    }
    return redraw;
}

PositionRange windowSpan(const RowWindow *windows, qint64 count)
{
    PositionRange span{-1, -1};
    for (qint64 i = 0; i < count; ++i) {
        const RowWindow &window = windows[i];
        if (window.count <= 0)
            continue;
        if (span.first < 0)
            span.first = window.first;
        span.end = std::max(span.end, window.first + window.count);
    }
    return span.first < 0 ? PositionRange{} : span;
}

RowSpan renderRaster(const RasterInput &in, uchar *bits, qsizetype bytesPerLine, int width, int height,
                     const PartialRedraw *partial)
{
    RowSpan written{height, 0};
    const auto write = [&written](int y) {
        written.first = std::min(written.first, y);
        written.end = std::max(written.end, y + 1);
    };
    if (width <= 0 || height <= 0)
        return {};
    const qint64 ox = std::max<qint64>(in.offsetX, 0);
    const qint64 oy = std::max<qint64>(in.offsetY, 0);
    const int pointSize = in.pointSize;
    const double period = in.period;
    const double n = double(in.sampleCount);

    const RasterExtent limits = rasterExtent(in.sampleCount, period, pointSize);
    const int drawWidth = drawnWidth(width, period, pointSize);
    const int drawHeight = int(std::min<qint64>(height, limits.height));

    std::vector<double> columnTerms(size_t(std::max(drawWidth, 0)));
    for (int x = 0; x < drawWidth; ++x)
        columnTerms[size_t(x)] = columnTerm(x, ox, pointSize);

    const QRgb *normal = in.colors->normal.data();
    const QRgb *selected = in.colors->selected.data();

    qint64 previousRow = -1;
    const uchar *previousLine = nullptr;
    bool previousKept = false;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(bits + y * bytesPerLine);
        const bool fresh = partial && y >= partial->freshFrom && y < partial->freshTo;
        if (y >= drawHeight) {
            if (!partial || fresh) {
                std::fill(line, line + width, in.background);
                write(y);
            }
            continue;
        }
        const qint64 row = (y + oy) / pointSize;
        if (row == previousRow) {
            // Pixel rows of one point row are identical.
            if (!previousKept || fresh) {
                std::memcpy(line, previousLine, size_t(width) * sizeof(QRgb));
                write(y);
            }
            continue;
        }
        const double rowStart = double(row) * period;
        const auto positionAt = [&](int x) { return rowStart + columnTerms[size_t(x)]; };
        const auto sampleAt = [&](int x) { return qint64(positionAt(x)); };
        // Positions only grow along a row, so the drawn pixels and, within
        // them, the selected ones are each one run of columns. The ends of
        // the runs are found with the very expression that draws a pixel.
        const int end = firstColumn(0, drawWidth, [&](int x) { return !(n > positionAt(x)); });
        previousRow = row;
        previousLine = reinterpret_cast<const uchar *>(line);
        previousKept = partial && !fresh && !showsAny(partial->changed, end, positionAt);
        if (previousKept)
            continue;
        write(y);
        const int selectedFrom = firstColumn(0, end, [&](int x) { return sampleAt(x) >= in.selectionFirst; });
        const int selectedTo = firstColumn(selectedFrom, end, [&](int x) { return sampleAt(x) > in.selectionLast; });
        // The columns whose samples the row's data holds; the others are
        // pending.
        const RowData rd = rowData(in, row);
        const int readyFrom = firstColumn(0, end, [&](int x) { return sampleAt(x) >= rd.first; });
        const int readyTo = firstColumn(readyFrom, end, [&](int x) { return sampleAt(x) >= rd.end; });
        // At point size 1 a row that starts on a whole sample shows whole
        // positions, each exact in a double: consecutive samples.
        const bool consecutive = pointSize == 1 && rowStart == std::floor(rowStart) && rowStart < 0x1p52;
        const quint8 *data = rd.data;
        const auto draw = [&](int from, int to, const QRgb *colors) {
            from = std::max(from, readyFrom);
            to = std::min(to, readyTo);
            if (consecutive) {
                const qint64 base = qint64(rowStart) + ox - rd.first;
                for (int x = from; x < to; ++x)
                    line[x] = colors[data[base + x]];
                return;
            }
            for (int x = from; x < to; ++x)
                line[x] = colors[data[sampleAt(x) - rd.first]];
        };
        draw(0, selectedFrom, normal);
        draw(selectedFrom, selectedTo, selected);
        draw(selectedTo, end, normal);
        std::fill(line, line + readyFrom, pendingColor);
        std::fill(line + std::max(readyTo, readyFrom), line + end, pendingColor);
        // Marked runs overwrite their columns, in the selection's own mark
        // colour where they overlap it.
        const auto markRun = [&](QRgb plain, QRgb inSelection) {
            return [&, plain, inSelection](qint64 first, qint64 last) {
                const int from = firstColumn(0, end, [&](int x) { return sampleAt(x) >= first; });
                const int to = firstColumn(from, end, [&](int x) { return sampleAt(x) > last; });
                const int inFrom = std::clamp(selectedFrom, from, to);
                const int inTo = std::clamp(selectedTo, inFrom, to);
                std::fill(line + from, line + inFrom, plain);
                std::fill(line + inFrom, line + inTo, inSelection);
                std::fill(line + inTo, line + to, plain);
            };
        };
        if (in.marks && end > 0) {
            in.marks->forEachRun(sampleAt(0), sampleAt(end - 1), markRun(markColor, selectedMarkColor));
            if (in.marks->hasInexact()) {
                in.marks->forEachInexactRun(sampleAt(0), sampleAt(end - 1),
                                            markRun(inexactMarkColor, selectedInexactMarkColor));
                in.marks->forEachExactRun(sampleAt(0), sampleAt(end - 1), markRun(markColor, selectedMarkColor));
            }
        }
        // An error is not a value: the same colour in the selection.
        if (in.errorMarks && end > 0)
            in.errorMarks->forEachRun(sampleAt(0), sampleAt(end - 1), markRun(decodeErrorColor, decodeErrorColor));
        std::fill(line + end, line + width, in.background);
    }
    return written.first < written.end ? written : RowSpan{};
}
