#include "windowplacement.h"

#include <algorithm>
#include <limits>

namespace {

// A rectangle in 64 bits: a saved one's far corner, or its frame, may lie
// beyond an int.
struct Box
{
    qint64 left = 0;
    qint64 top = 0;
    qint64 width = 0;
    qint64 height = 0;

    qint64 right() const { return left + width; } // one past the last column
    qint64 bottom() const { return top + height; }
};

Box boxOf(const QRect &rect)
{
    // Corners only: QRect's width() and height() are int sums that overflow.
    return {rect.left(), rect.top(), qint64(rect.right()) - rect.left() + 1, qint64(rect.bottom()) - rect.top() + 1};
}

Box framed(const Box &client, const QMargins &frame)
{
    return {client.left - frame.left(), client.top - frame.top(), client.width + frame.left() + frame.right(),
            client.height + frame.top() + frame.bottom()};
}

// Overlapping area as a double: two spans of up to 2^33 multiply past 64 bits.
double overlap(const Box &a, const Box &b)
{
    const qint64 w = std::min(a.right(), b.right()) - std::max(a.left, b.left);
    const qint64 h = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? double(w) * double(h) : 0.0;
}

double distanceSquared(const Box &a, const Box &b)
{
    const double dx = (double(a.left) + double(a.right()) - double(b.left) - double(b.right())) / 2;
    const double dy = (double(a.top) + double(a.bottom()) - double(b.top) - double(b.bottom())) / 2;
    return dx * dx + dy * dy;
}

int toInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

QRect placeWindow(const QRect &saved, const QVector<QRect> &screens, const QSize &screensSize, const QSize &minimum,
                  const QMargins &frame)
{
    Box placed = boxOf(saved);
    placed.width = std::max<qint64>(placed.width, minimum.width());
    placed.height = std::max<qint64>(placed.height, minimum.height());
    if (screens.isEmpty()) {
        if (screensSize.isValid() && !screensSize.isEmpty()) {
            placed.width = std::min<qint64>(placed.width, screensSize.width());
            placed.height = std::min<qint64>(placed.height, screensSize.height());
        }
        return QRect(toInt(placed.left), toInt(placed.top), toInt(placed.width), toInt(placed.height));
    }

    // The screen that holds most of the window, else the nearest one.
    const Box window = framed(placed, frame);
    Box area = boxOf(screens.first());
    double most = 0.0;
    double nearest = std::numeric_limits<double>::max();
    for (const QRect &screen : screens) {
        const Box box = boxOf(screen);
        if (const double o = overlap(window, box); o > most) {
            area = box;
            most = o;
        } else if (most == 0.0) {
            if (const double d = distanceSquared(window, box); d < nearest) {
                area = box;
                nearest = d;
            }
        }
    }

    // The client area within the screen's area less the frame.
    const Box room{area.left + frame.left(), area.top + frame.top(),
                   std::max<qint64>(area.width - frame.left() - frame.right(), 1),
                   std::max<qint64>(area.height - frame.top() - frame.bottom(), 1)};
    placed.width = std::min(placed.width, room.width);
    placed.height = std::min(placed.height, room.height);
    placed.left = std::clamp(placed.left, room.left, room.right() - placed.width);
    placed.top = std::clamp(placed.top, room.top, room.bottom() - placed.height);
    return QRect(toInt(placed.left), toInt(placed.top), toInt(placed.width), toInt(placed.height));
}
