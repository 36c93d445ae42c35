/*
 * Cuts a run of samples at the given starts and folds each piece longer than the limit into
 * several rows. The constructor fills the tables once and the lookups only read them. Only long
 * pieces are tabled, so a piece's first row is its index plus the rows that earlier long pieces
 * added. Binary searches over these tables lead from sample to row and back.
 */
#include "matchrows.h"

#include <algorithm>

MatchRows::MatchRows(const std::vector<qint64> &starts, qint64 sampleCount, qint64 widthLimit)
    : samples(std::max<qint64>(sampleCount, 0))
    , limit(std::max<qint64>(widthLimit, 1))
{
    if (samples == 0)
        return;
    segmentStarts.reserve(starts.size() + 1);
    segmentStarts.push_back(0);
    for (const qint64 start : starts) {
        // The 0 pushed above already opens the first piece, so a match at sample 0 adds none and
        // no piece is ever empty.
        if (start > segmentStarts.back() && start < samples)
            segmentStarts.push_back(start);
    }
    qint64 extra = 0;
    qint64 longest = 0;
    for (size_t s = 0; s < segmentStarts.size(); ++s) {
        const qint64 length = segmentEnd(qint64(s)) - segmentStarts[s];
        longest = std::max(longest, length);
        if (length > limit) {
            longSegments.push_back(qint64(s));
            longFirstRows.push_back(qint64(s) + extra);
            // Rows beyond the first: with a limit of 4, length 10 adds 9 / 4 = 2 (rows of 4, 4 and
            // 2), while length 8 adds just 1.
            extra += (length - 1) / limit;
            extraRowsThrough.push_back(extra);
        }
    }
    rows = qint64(segmentStarts.size()) + extra;
    widest = std::min(longest, limit);
}

qint64 MatchRows::segmentEnd(qint64 segment) const
{
    return segment + 1 < qint64(segmentStarts.size()) ? segmentStarts[size_t(segment + 1)] : samples;
}

qint64 MatchRows::firstRowOf(qint64 segment) const
{
    // Rows added by the long pieces before this one.
    const auto k = std::lower_bound(longSegments.begin(), longSegments.end(), segment) - longSegments.begin();
    // The search stops before the piece itself, since its own extra rows come after its first row.
    return segment + (k == 0 ? 0 : extraRowsThrough[size_t(k - 1)]);
}

MatchRows::Place MatchRows::placeOfRow(qint64 row) const
{
    // The last long piece that starts at or before the row: the row is in
    // it, or in the one-row pieces after it.
    const auto k = std::upper_bound(longFirstRows.begin(), longFirstRows.end(), row) - longFirstRows.begin() - 1;
    if (k < 0)
        return {row, row};
    const qint64 longRows =
        (k == 0 ? extraRowsThrough[0] : extraRowsThrough[size_t(k)] - extraRowsThrough[size_t(k - 1)]) + 1;
    if (row < longFirstRows[size_t(k)] + longRows)
        return {longSegments[size_t(k)], longFirstRows[size_t(k)]};
    // Pieces of 10, 2 and 3 samples with a limit of 4 take rows 0-2, 3 and 4, so row 4 is piece 4
    // - 2 = 2.
    const qint64 segment = row - extraRowsThrough[size_t(k)];
    return {segment, row};
}

qint64 MatchRows::rowStart(qint64 row) const
{
    const Place place = placeOfRow(row);
    return segmentStarts[size_t(place.segment)] + (row - place.firstRow) * limit;
}

qint64 MatchRows::rowLength(qint64 row) const
{
    const Place place = placeOfRow(row);
    const qint64 start = segmentStarts[size_t(place.segment)] + (row - place.firstRow) * limit;
    return std::min(limit, segmentEnd(place.segment) - start);
}

bool MatchRows::isContinuation(qint64 row) const
{
    return row != placeOfRow(row).firstRow;
}

MatchRows::FramePlace MatchRows::frameOf(qint64 sample) const
{
    // Needs a sample of at least 0 and a non-empty table; the 0 at the front then keeps the index
    // from becoming -1.
    const auto segment =
        std::upper_bound(segmentStarts.begin(), segmentStarts.end(), sample) - segmentStarts.begin() - 1;
    return {segment, sample - segmentStarts[size_t(segment)]};
}

MatchRows::Cell MatchRows::cellOf(qint64 sample) const
{
    const FramePlace place = frameOf(sample);
    return {firstRowOf(place.frame) + place.offset / limit, place.offset % limit};
}

qint64 MatchRows::sampleAt(qint64 row, qint64 column) const
{
    if (row < 0 || row >= rows || column < 0 || column >= rowLength(row))
        return -1;
    return rowStart(row) + column;
}
