#ifndef VARNEL_ROWCACHE_H
#define VARNEL_ROWCACHE_H

#include "matchrows.h"
#include "raster.h"
#include "samplesource.h"

#include <vector>

// The samples of the point rows a view shows, fetched from its source row by
// row: at a long period the rows on screen lie far apart in the data, and
// only what they show is read. Rows still on screen after a scroll, a step
// of the cursor or a change of the selection are not read again.
class RowCache
{
public:
    // Which rows of which drawing: the view's period, point size, horizontal
    // offset and width, and the point rows [firstRow, firstRow + rows).
    struct Rows
    {
        double period = 2.0;
        int pointSize = 5;
        qint64 offsetX = 0;
        int width = 0;
        qint64 firstRow = 0;
        qint64 rows = 0;
        // Rows at matches instead of rows of the period; null for none.
        const MatchRows *matchRows = nullptr;
    };

    // One window per row of `rows`, valid until the next call; what a
    // row's window lacks (pending samples) is drawn as pending.
    const std::vector<RowWindow> &windows(const SampleSnapshot &source, const Rows &rows);
    // Lets go of the held rows and of the source they came from.
    void clear();

private:
    struct Row
    {
        qint64 first = 0;
        qint64 end = 0;
        std::vector<quint8> samples;
        qint64 filled = 0;
    };

    SampleSnapshot heldSource;
    qint64 heldFirstRow = 0;
    std::vector<Row> held;
    std::vector<RowWindow> shown;
};

#endif // VARNEL_ROWCACHE_H
