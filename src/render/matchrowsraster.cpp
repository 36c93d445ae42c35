/*
 * Paints rows of varying length as square points, going down the buffer one pixel row at a time.
 * The first pixel row of each point row is worked out in full: samples, then marks, then errors,
 * then background and the continuation mark, each layer over the one before. The other pixel rows
 * of that point row are copies of it. In a partial redraw the buffer must still hold the earlier
 * picture, because rows that did not change are left as they are.
 */
#include "matchrowsraster.h"
#include "palette.h"

#include <algorithm>
#include <cstring>

PositionRange matchRowPositions(const MatchRows &rows, qint64 row, int pointSize, qint64 offsetX, int width)
{
    if (row < 0 || row >= rows.rowCount() || width <= 0)
        return {};
    const qint64 ox = std::max<qint64>(offsetX, 0);
    const qint64 start = rows.rowStart(row);
    const qint64 first = ox / pointSize;
    // The column under the rightmost pixel counts even when cut off: offset 7, width 10 and point
    // size 5 give columns 7 / 5 = 1 up to 16 / 5 + 1 = 4, or fewer if the row is shorter.
    const qint64 end = std::min(rows.rowLength(row), (ox + width - 1) / pointSize + 1);
    if (first >= end)
        return {};
    return {start + first, start + end};
}

namespace {

// Where one row's samples are read: sample k at data[k - first] for k in
// [first, end); the others draw as pending.
struct RowSamples
{
    const quint8 *data = nullptr;
    qint64 first = 0;
    qint64 end = 0;
};

RowSamples rowSamples(const MatchRowsInput &in, qint64 row)
{
    // Stays empty for a row with no window, so the whole row draws as pending and the null data is
    // not read.
    RowSamples rs;
    if (!in.rowWindows) {
        rs = {in.samples, 0, in.rows->sampleCount()};
    } else if (row >= in.firstWindowRow && row - in.firstWindowRow < in.windowCount) {
        const RowWindow &w = in.rowWindows[row - in.firstWindowRow];
        rs = {w.samples, w.first, w.first + w.count};
    }
    // This limit counts samples from the start of the data, not of the row; it may fall below
    // first, which just leaves nothing ready.
    if (in.readySamples >= 0)
        rs.end = std::min(rs.end, in.readySamples);
    return rs;
}

} // namespace

RowSpan renderMatchRows(const MatchRowsInput &in, uchar *bits, qsizetype bytesPerLine, int width, int height,
                        const PartialRedraw *partial)
{
    if (width <= 0 || height <= 0)
        return {};
    // Starts inverted, so the first write sets both ends and an untouched span is recognised at
    // the return.
    RowSpan written{height, 0};
    const auto write = [&written](int y) {
        written.first = std::min(written.first, y);
        written.end = std::max(written.end, y + 1);
    };
    const qint64 ox = std::max<qint64>(in.offsetX, 0);
    const qint64 oy = std::max<qint64>(in.offsetY, 0);
    const qint64 pointSize = in.pointSize;
    const QRgb *normal = in.colors->normal.data();
    const QRgb *selected = in.colors->selected.data();
    qint64 previousRow = -1;
    const QRgb *previousLine = nullptr;
    bool previousKept = false;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(bits + y * bytesPerLine);
        const bool fresh = partial && y >= partial->freshFrom && y < partial->freshTo;
        const qint64 row = (y + oy) / pointSize;
        if (row >= in.rows->rowCount()) {
            if (!partial || fresh) {
                std::fill(line, line + width, in.background);
                write(y);
            }
            continue;
        }
        if (row == previousRow) {
            // Pixel rows of one point row are identical.
            if (!previousKept || fresh) {
                // A kept row can still reach into the fresh band; its first line was left in place
                // with valid pixels, so it serves as the source here too.
                std::memcpy(line, previousLine, size_t(width) * sizeof(QRgb));
                write(y);
            }
            continue;
        }
        previousRow = row;
        previousLine = line;
        const qint64 start = in.rows->rowStart(row);
        if (partial) {
            const qint64 last = start + in.rows->rowLength(row) - 1;
            const auto &ranges = partial->changed.ranges;
            // Both ranges are inclusive. The whole row is tested, so a change scrolled out at the
            // side also redraws it.
            previousKept = !fresh && std::none_of(ranges.begin(), ranges.end(), [&](const SampleRanges::Range &r) {
                return r.first <= last && r.last >= start;
            });
            if (previousKept)
                continue;
        }
        write(y);
        // The pixels of the row's samples, then the background.
        const int end = int(std::clamp<qint64>(in.rows->rowLength(row) * pointSize - ox, 0, width));
        const RowSamples rs = rowSamples(in, row);
        // Pixel x shows sample start + (x + ox) / pointSize; each sample's
        // pixels are filled at once.
        const auto pixelOf = [&](qint64 sample) {
            // Clamping handles a sample cut by the left edge: at point size 5 and offset 7, sample
            // start + 1 begins at 5 - 7 = -2, drawn from 0, and the next one begins at 3.
            return int(std::clamp<qint64>((sample - start) * pointSize - ox, 0, end));
        };
        for (int x = 0; x < end;) {
            const qint64 sample = start + (x + ox) / pointSize;
            const int next = pixelOf(sample + 1);
            QRgb colour = pendingColor;
            if (sample >= rs.first && sample < rs.end) {
                const bool isSelected = sample >= in.selectionFirst && sample <= in.selectionLast;
                colour = (isSelected ? selected : normal)[rs.data[sample - rs.first]];
            }
            std::fill(line + x, line + next, colour);
            x = next;
        }
        const qint64 firstShown = start + ox / pointSize;
        const qint64 lastShown = start + (ox + end - 1) / pointSize;
        const auto markRun = [&](QRgb plain, QRgb inSelection) {
            // The colours are captured by copy because the returned callback outlives markRun's
            // parameters.
            return [&, plain, inSelection](qint64 first, qint64 last) {
                for (qint64 s = std::max(first, firstShown); s <= std::min(last, lastShown); ++s) {
                    const int from = pixelOf(s);
                    const bool isSelected = s >= in.selectionFirst && s <= in.selectionLast;
                    std::fill(line + from, line + pixelOf(s + 1), isSelected ? inSelection : plain);
                }
            };
        };
        if (in.marks && end > 0) {
            in.marks->forEachRun(firstShown, lastShown, markRun(markColor, selectedMarkColor));
            if (in.marks->hasInexact()) {
                in.marks->forEachInexactRun(firstShown, lastShown, markRun(inexactMarkColor, selectedInexactMarkColor));
                // Exact runs go last, so a sample in both kinds of run ends up in the exact
                // colour.
                in.marks->forEachExactRun(firstShown, lastShown, markRun(markColor, selectedMarkColor));
            }
        }
        // An error is not a value: the same colour in the selection.
        if (in.errorMarks && end > 0)
            in.errorMarks->forEachRun(firstShown, lastShown, markRun(decodeErrorColor, decodeErrorColor));
        std::fill(line + end, line + width, in.background);
        // Drawn after everything else so that no sample or mark covers it, and only while the
        // row's left edge is in view. The copied pixel rows repeat it down the height of the
        // point.
        if (in.markContinuations && ox == 0 && end > 0 && in.rows->isContinuation(row))
            line[0] = continuationColor;
    }
    return written.first < written.end ? written : RowSpan{};
}
