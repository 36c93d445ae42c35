/*
 * Keeps the samples of the visible point rows between calls and reads only rows whose position
 * range is new. Each call builds a fresh row list, moves matching rows over from the held one,
 * reads the rest from the source, then rebuilds the windows handed to the caller.
 */
#include "rowcache.h"
#include "matchrowsraster.h"

#include <algorithm>
#include <utility>

const std::vector<RowWindow> &RowCache::windows(const SampleSnapshot &source, const Rows &rows)
{
    // A new source shares no rows with the old one, even where its samples
    // sit at an address the old one used.
    if (source != heldSource) {
        held.clear();
        heldSource = source;
    }
    const qint64 count = source ? std::max<qint64>(rows.rows, 0) : 0;
    std::vector<Row> next(size_t(count), Row{});
    for (qint64 i = 0; i < count; ++i) {
        const qint64 row = rows.firstRow + i;
        const PositionRange range =
            rows.matchRows
                ? matchRowPositions(*rows.matchRows, row, rows.pointSize, rows.offsetX, rows.width)
                : rowPositions(row, rows.period, rows.pointSize, rows.offsetX, rows.width, source->sampleCount());
        Row &target = next[size_t(i)];
        // Index of this row in the held list: with rows held from 100 on, row 103 is entry 3. Rows
        // differ per pass, so no entry is moved out twice.
        const qint64 old = row - heldFirstRow;
        if (old >= 0 && old < qint64(held.size())) {
            Row &kept = held[size_t(old)];
            if (kept.first == range.first && kept.end == range.end) {
                target = std::move(kept);
                continue;
            }
        }
        target.first = range.first;
        target.end = range.end;
        target.samples.resize(size_t(range.end - range.first));
        target.filled =
            range.end > range.first ? source->read(range.first, range.end - range.first, target.samples.data()) : 0;
    }
    held = std::move(next);
    heldFirstRow = rows.firstRow;
    shown.resize(held.size());
    // The windows take their data from the held buffers, so they are rebuilt after every swap.
    for (size_t i = 0; i < held.size(); ++i)
        shown[i] = RowWindow{held[i].first, held[i].filled, held[i].samples.data()};
    return shown;
}

void RowCache::clear()
{
    held.clear();
    shown.clear();
    heldSource.reset();
}
