#ifndef VARNEL_MATCHROWSRASTER_H
#define VARNEL_MATCHROWSRASTER_H

#include "matchrows.h"
#include "raster.h"

// A thin mark at the left edge of a row that goes on from the row above:
// white, which no palette's plain colour is and the marks of matches are not.
constexpr QRgb continuationColor = 0xffffffff;

struct MatchRowsInput
{
    // The whole data, sample k at samples[k] (rows->sampleCount() of them);
    // read only when rowWindows is null.
    const quint8 *samples = nullptr;
    const MatchRows *rows = nullptr;
    // Or only what each drawn row shows: window i belongs to row
    // firstWindowRow + i; a sample outside its row's window, or from
    // readySamples on when that is not negative, draws as pending.
    const RowWindow *rowWindows = nullptr;
    qint64 firstWindowRow = 0;
    qint64 windowCount = 0;
    qint64 readySamples = -1;
    int pointSize = 5;
    qint64 offsetX = 0; // content pixels; a negative offset counts as 0
    qint64 offsetY = 0;
    const ColorLookup *colors = nullptr;
    QRgb background = viewBackground;
    bool markContinuations = false; // the first pixel column of a continuation row
    // Inclusive range of selected samples; none when first > last.
    qint64 selectionFirst = 0;
    qint64 selectionLast = -1;
    const SampleMarks *marks = nullptr; // none when null
    // Samples where a line decode met an error; none when null.
    const SampleMarks *errorMarks = nullptr;
};

// The samples [first, end) that `row` shows in a drawing of `width` pixels
// from content column offsetX: what a view fetches into that row's window.
PositionRange matchRowPositions(const MatchRows &rows, qint64 row, int pointSize, qint64 offsetX, int width);

// Draws the rows at matches as points into a 32-bit image buffer of width x
// height pixels, row r of points from rows->rowStart(r) on; content pixel
// (x + offsetX, y + offsetY) shows at (x, y). Pixels with no sample get the
// background colour, so the whole buffer is written.
//
// With `partial`, as renderRaster takes it: only the point rows that hold a
// sample of the changed ranges, and the pixel rows of the fresh band, are
// drawn again. Returns the pixel rows it wrote.
RowSpan renderMatchRows(const MatchRowsInput &input, uchar *bits, qsizetype bytesPerLine, int width, int height,
                        const PartialRedraw *partial = nullptr);

#endif // VARNEL_MATCHROWSRASTER_H
