#ifndef VARNEL_MATCHROWS_H
#define VARNEL_MATCHROWS_H

#include <QtGlobal>

#include <vector>

// Rows that start at the matches of a pattern instead of every period
// samples: the samples before the first match are the first row, each
// match starts a row that runs to the next match, and a row longer than
// the width limit goes on in rows of its own, continuations. Positions and
// rows in 64 bits; every lookup takes O(log n) for n matches.
class MatchRows
{
public:
    MatchRows() = default;
    // `starts`: the first sample of each match in increasing order; repeats
    // and starts past the samples are left out. A widthLimit below 1 counts as 1.
    MatchRows(const std::vector<qint64> &starts, qint64 sampleCount, qint64 widthLimit);

    qint64 sampleCount() const { return samples; }
    qint64 widthLimit() const { return limit; }
    qint64 rowCount() const { return rows; }
    // The samples of the longest row: at most the width limit.
    qint64 widestRow() const { return widest; }

    // The first sample of a row, 0 <= row < rowCount().
    qint64 rowStart(qint64 row) const;
    qint64 rowLength(qint64 row) const;
    // Whether a row goes on from the row before it rather than starting at
    // a match (or at the first sample).
    bool isContinuation(qint64 row) const;

    struct Cell
    {
        qint64 row = 0;
        qint64 column = 0;
        bool operator==(const Cell &other) const { return row == other.row && column == other.column; }
    };
    // Where a sample in [0, sampleCount()) stands.
    Cell cellOf(qint64 sample) const;
    // The sample at a row and column, or -1 where that row has no such column.
    qint64 sampleAt(qint64 row, qint64 column) const;

    // The frames: the samples before the first match, then each match's
    // samples up to the next one, continuations included.
    qint64 frameCount() const { return qint64(segmentStarts.size()); }
    struct FramePlace
    {
        qint64 frame = 0;
        qint64 offset = 0; // samples after the frame's first
        bool operator==(const FramePlace &other) const { return frame == other.frame && offset == other.offset; }
    };
    // Which frame a sample in [0, sampleCount()) lies in, and where.
    FramePlace frameOf(qint64 sample) const;

private:
    // A piece of samples between two row starts at matches, and its rows.
    struct Place
    {
        qint64 segment = 0;
        qint64 firstRow = 0;
    };
    Place placeOfRow(qint64 row) const;
    qint64 firstRowOf(qint64 segment) const;
    qint64 segmentEnd(qint64 segment) const;

    qint64 samples = 0;
    qint64 limit = 1;
    qint64 rows = 0;
    qint64 widest = 0;
    std::vector<qint64> segmentStarts; // the first sample of each piece, increasing
    // Only the pieces longer than the limit take more than one row: their
    // indices, the row each starts at and the rows each adds.
    std::vector<qint64> longSegments;
    std::vector<qint64> longFirstRows;
    std::vector<qint64> extraRowsThrough; // rows added by the long pieces up to and with this one
};

#endif // VARNEL_MATCHROWS_H
