#ifndef VARNEL_WINDOWPLACEMENT_H
#define VARNEL_WINDOWPLACEMENT_H

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QVector>

// The most a window system's frame takes around a client area: the title
// bar above, borders at the sides and below.
constexpr QMargins windowFrameAllowance(8, 32, 8, 8);

// Where a window whose client area was saved as `saved` opens: grown to
// `minimum`, then the whole window, `frame` around the client area
// included, kept on the usable area (one of `screens`) that holds most of
// it, else the nearest: no larger than that area, and moved into it.
// Without screens only the size rules apply, with `screensSize` (the
// screens' combined size) as the bound. The saved corners may lie anywhere
// an int reaches; all arithmetic on them is done in 64 bits.
QRect placeWindow(const QRect &saved, const QVector<QRect> &screens, const QSize &screensSize, const QSize &minimum,
                  const QMargins &frame);

#endif // VARNEL_WINDOWPLACEMENT_H
