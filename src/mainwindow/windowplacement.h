#ifndef VARNEL_WINDOWPLACEMENT_H
#define VARNEL_WINDOWPLACEMENT_H

#include <QRect>
#include <QSize>
#include <QVector>

// Where a window whose client area was saved as `saved` opens: grown to
// `minimum`, no larger than the screens' combined size `screensSize`, and
// moved so that the strip of `titleBar` pixels above it (where the window
// system puts the title bar) lies on one of the screens' usable areas
// `screens` over at least a grip's width. Without screens only the size
// rules apply.
QRect placeWindow(const QRect &saved, const QVector<QRect> &screens, const QSize &screensSize, const QSize &minimum,
                  int titleBar);

#endif // VARNEL_WINDOWPLACEMENT_H
