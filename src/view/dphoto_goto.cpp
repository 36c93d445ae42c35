#include "dphoto.h"

#include <algorithm>
#include <limits>

void DPhoto::setMarks(std::shared_ptr<const SampleMarks> marks)
{
    sampleMarks = std::move(marks);
    // A new set may sit where a freed one was: compare no addresses.
    rasterDrawn = false;
    renderView();
    update(viewRect);
}

void DPhoto::showSamples(int first, int last)
{
    const int n = sampleCount();
    if (n == 0)
        return;
    curPos = std::clamp(first, 0, n - 1);
    selAnchor = std::clamp(last, 0, n - 1);

    const ViewGeometry g = viewGeometry();
    const qint64 left = qint64(g.columnOf(curPos)) * g.pointSize;
    const qint64 top = qint64(g.rowOf(curPos)) * g.pointSize;
    const bool inView = left >= offsetX && left + g.pointSize <= qint64(offsetX) + g.viewWidth && top >= offsetY &&
                        top + g.pointSize <= qint64(offsetY) + g.viewHeight;
    if (!inView) {
        const auto centred = [&](qint64 start, int extent, double limit) {
            const qint64 offset = start + g.pointSize / 2 - extent / 2;
            return clampOffset(int(std::clamp<qint64>(offset, 0, std::numeric_limits<int>::max())), limit);
        };
        offsetX = centred(left, g.viewWidth, g.limitX());
        offsetY = centred(top, g.viewHeight, g.limitY());
    }
    renderHBar();
    renderVBar();
    emit sigSelChanged(selectionFirst(), selectionLength());
    reportCursor();
}
