#include "windowplacement.h"

#include <algorithm>
#include <limits>

namespace {

// So much of the title bar stays reachable, to drag the window by.
constexpr int grip = 100;

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

qint64 distanceSquared(const QPoint &a, const QPoint &b)
{
    const qint64 dx = qint64(a.x()) - b.x();
    const qint64 dy = qint64(a.y()) - b.y();
    return dx * dx + dy * dy;
}

} // namespace

QRect placeWindow(const QRect &saved, const QVector<QRect> &screens, const QSize &screensSize, const QSize &minimum,
                  int titleBar)
{
    QSize size = saved.size().expandedTo(minimum);
    if (screensSize.isValid() && !screensSize.isEmpty())
        size = size.boundedTo(screensSize);
    QRect placed(saved.topLeft(), size);
    if (screens.isEmpty())
        return placed;

    // The screen that holds most of the title bar, else the nearest one.
    const QRect bar(placed.left(), placed.top() - titleBar, placed.width(), titleBar);
    const QRect *best = nullptr;
    qint64 bestOverlap = 0;
    for (const QRect &screen : screens) {
        if (const qint64 o = overlap(bar, screen); o > bestOverlap) {
            best = &screen;
            bestOverlap = o;
        }
    }
    if (!best) {
        qint64 nearest = std::numeric_limits<qint64>::max();
        for (const QRect &screen : screens) {
            if (const qint64 d = distanceSquared(screen.center(), placed.center()); d < nearest) {
                best = &screen;
                nearest = d;
            }
        }
    }
    const QRect &area = *best;
    const int reach = std::min(grip, placed.width());
    const int left = std::clamp(placed.left(), area.left() - placed.width() + reach, area.right() + 1 - reach);
    const int top = std::clamp(placed.top(), area.top() + titleBar, std::max(area.top() + titleBar, area.bottom() + 1 - grip));
    placed.moveTopLeft(QPoint(left, top));
    return placed;
}
