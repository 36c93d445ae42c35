/*
 * Takes in new marks or match rows and moves the cursor and selection to given samples. Both
 * setters store their data and drop the drawn state before redrawing, so no stale raster is
 * reused. setMatchRows ends in showSamples, which scrolls only when the cursor's point is not
 * wholly in view, then redraws the strips and reports selection and cursor.
 */
#include "dphoto.h"

#include <algorithm>

void DPhoto::setMarks(std::shared_ptr<const SampleMarks> marks)
{
    sampleMarks = std::move(marks);
    // A new set may sit where a freed one was: compare no addresses.
    rasterDrawn = false;
    renderView();
    update(viewRect);
}

void DPhoto::setMatchRows(std::shared_ptr<const MatchRows> rows)
{
    rowsAtMatches = std::move(rows);
    rasterDrawn = false;
    rowCache.clear();
    clampToContent();
    if (sampleCount() == 0) {
        renderAll();
        return;
    }
    // The same sample under the cursor, brought into view.
    showSamples(curPos, selAnchor);
    update();
}

void DPhoto::showSamples(qint64 first, qint64 last)
{
    const qint64 n = sampleCount();
    if (n == 0)
        return;
    curPos = std::clamp<qint64>(first, 0, n - 1);
    selAnchor = std::clamp<qint64>(last, 0, n - 1);

    const ViewGeometry g = viewGeometry();
    const qint64 left = g.columnOf(curPos) * g.pointSize;
    const qint64 top = g.rowOf(curPos) * g.pointSize;
    const bool inView = left >= offsetX && left + g.pointSize <= qint64(offsetX) + g.viewWidth && top >= offsetY &&
                        top + g.pointSize <= qint64(offsetY) + g.viewHeight;
    if (!inView) {
        const auto centred = [&](qint64 start, int extent, double limit) {
            // Puts the middle of the point at the middle of the view: start 1000, point size 10
            // and extent 400 give 1000 + 5 - 200 = 805.
            const qint64 offset = start + g.pointSize / 2 - extent / 2;
            return clampOffset(std::max<qint64>(offset, 0), limit);
        };
        offsetX = centred(left, g.viewWidth, g.limitX());
        offsetY = centred(top, g.viewHeight, g.limitY());
    }
    renderHBar();
    renderVBar();
    emit sigSelChanged(selectionFirst(), selectionLength());
    reportCursor();
}
