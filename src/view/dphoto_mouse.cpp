#include "dphoto.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// No handler asks which button is held: every button acts like the left one.

void DPhoto::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (viewRect.contains(pos)) {
        pressInView(pos);
    } else if (hBarRect.contains(pos)) {
        if (!pageFromTrack(pos)) {
            hDragPos = pos;
            hBarDrag = true;
        }
    } else if (vBarRect.contains(pos)) {
        if (!pageFromTrack(pos)) {
            vDragPos = pos;
            vBarDrag = true;
        }
    }
    update();
}

void DPhoto::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (viewRect.contains(pos) && !hBarDrag && !vBarDrag)
        stretchSelectionTo(pos);
    if (hBarDrag) {
        dragHorizontally(pos);
        hDragPos = pos;
        renderHBar();
        renderView();
    }
    if (vBarDrag) {
        dragVertically(pos);
        vDragPos = pos;
        renderVBar();
        renderView();
    }
    update();
}

void DPhoto::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (viewRect.contains(pos) && !hBarDrag && !vBarDrag)
        stretchSelectionTo(pos);
    if (hBarDrag) {
        dragHorizontally(pos);
        hBarDrag = false;
        renderHBar();
        renderView();
    }
    if (vBarDrag) {
        dragVertically(pos);
        vBarDrag = false;
        renderVBar();
        renderView();
    }
    update();
}

void DPhoto::leaveEvent(QEvent *event)
{
    Q_UNUSED(event)
    update();
}

// A press picks the sample whose colour is under the pointer, so it uses the
// drawing's exact mapping.
void DPhoto::pressInView(QPoint pos)
{
    const ViewGeometry g = viewGeometry();
    const qint64 contentX = pos.x() + offsetX;
    const qint64 contentY = pos.y() + offsetY;
    const double column = g.pointColumnAt(contentX);
    if (column >= g.columnsPerRow())
        return;
    const double position = g.exactPosition(contentX, contentY);
    if (position >= double(g.sampleCount))
        return;

    curPos = selAnchor = qint64(position);
    // The point under the pointer, named as the keys name the cursor's.
    const PointCell cell = g.readoutAt(position);
    emit sigCurPosChanged(cell.column, cell.row, curPos, sampleValue(curPos));
    reportSelection();
    renderView();
}

// Moves and releases snap to whole points and move only the anchor.
void DPhoto::stretchSelectionTo(QPoint pos)
{
    const ViewGeometry g = viewGeometry();
    const qint64 contentX = pos.x() + offsetX;
    const qint64 contentY = pos.y() + offsetY;
    if (double(g.wholePointColumnAt(contentX)) >= g.columnsPerRow())
        return;
    const double position = g.wholePointPosition(contentX, contentY);
    if (position >= double(g.sampleCount))
        return;

    selAnchor = qint64(position);
    reportSelection();
    renderView();
}

void DPhoto::dragHorizontally(QPoint pos)
{
    const ViewGeometry g = viewGeometry();
    const double scale = stripScale(hBarRect.width(), g.contentWidth());
    offsetX = clampOffset(draggedOffset(offsetX, pos.x() - hDragPos.x(), scale), g.limitX());
}

void DPhoto::dragVertically(QPoint pos)
{
    const ViewGeometry g = viewGeometry();
    const double scale = stripScale(vBarRect.height(), g.contentHeight());
    offsetY = clampOffset(draggedOffset(offsetY, pos.y() - vDragPos.y(), scale), g.limitY());
    if (g.rowsFitHeight())
        offsetY = 0;
}

bool DPhoto::pageFromTrack(QPoint pos)
{
    // Without samples no thumb is drawn: the strip only drags.
    if (sampleCount() == 0)
        return false;
    const ViewGeometry g = viewGeometry();
    const bool horizontal = hBarRect.contains(pos);
    const Thumb thumb = horizontal ? thumbFor(hBarRect.width(), g.contentWidth(), offsetX)
                                   : thumbFor(vBarRect.height(), g.contentHeight(), offsetY);
    const int along = horizontal ? pos.x() - hBarRect.left() : pos.y() - vBarRect.top();
    if (along >= thumb.position && along < thumb.position + thumb.length)
        return false;
    const int direction = along < thumb.position ? -1 : 1;
    if (horizontal)
        scrollBy(qint64(direction) * g.viewWidth, 0);
    else
        scrollBy(0, qint64(direction) * g.viewHeight);
    return true;
}

void DPhoto::scrollBy(qint64 dx, qint64 dy)
{
    const ViewGeometry g = viewGeometry();
    const qint64 x = clampOffset(offsetX + dx, g.limitX());
    const qint64 y = clampOffset(offsetY + dy, g.limitY());
    if (x == offsetX && y == offsetY)
        return;
    offsetX = x;
    offsetY = y;
    renderView();
    renderHBar();
    renderVBar();
    update();
}

void DPhoto::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (sampleCount() == 0)
        return;
    // One notch is 120 eighths of a degree.
    constexpr double notch = 120.0;
    const QPoint angle = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        zoomRest += angle.y() != 0 ? angle.y() : angle.x();
        const int steps = zoomRest / int(notch);
        zoomRest -= steps * int(notch);
        if (steps != 0)
            zoomAt(steps, event->position().toPoint());
        return;
    }
    // Shift turns a vertical wheel into a horizontal one.
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    QPointF pixels;
    if (!event->pixelDelta().isNull()) {
        pixels = event->pixelDelta();
    } else {
        // Three point rows a notch, in fractions for finer wheels.
        pixels = QPointF(angle) * (3.0 * pointSize / notch);
    }
    if (shift && pixels.x() == 0)
        pixels = QPointF(pixels.y(), 0);
    // The wheel turned away from the user (positive) shows what lies above.
    wheelRestX -= pixels.x();
    wheelRestY -= pixels.y();
    const double dx = std::trunc(wheelRestX);
    const double dy = std::trunc(wheelRestY);
    wheelRestX -= dx;
    wheelRestY -= dy;
    scrollBy(qint64(dx), qint64(dy));
}

// Keeps the sample under the pointer where it is while the points grow or
// shrink by `steps` pixels.
void DPhoto::zoomAt(int steps, QPoint pos)
{
    const int size = std::clamp(pointSize + steps, minimumPointSize, maximumPointSize);
    if (size == pointSize)
        return;
    const QPoint inView = pos - viewRect.topLeft();
    const ViewPlace place =
        viewGeometry().zoomedAround(ViewPlace{offsetX, offsetY, curPos, selAnchor}, size, inView.x(), inView.y());
    offsetX = place.offsetX;
    offsetY = place.offsetY;
    setPointSize(size);
    emit sigPointSizeChanged(size);
}
