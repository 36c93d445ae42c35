#include "dphoto.h"

#include <QDebug>
#include <QMouseEvent>

#include <cmath>

// No handler asks which button is held: every button acts like the left one.

void DPhoto::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->pos();
    if (viewRect.contains(pos)) {
        pressInView(pos);
    } else if (hBarRect.contains(pos)) {
        // On the thumb or beside it: either way the strip drags from here.
        hDragPos = pos;
        hBarDrag = true;
    } else if (vBarRect.contains(pos)) {
        vDragPos = pos;
        vBarDrag = true;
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
    const qint64 row = g.pointRowAt(contentY);
    const double column = g.pointColumnAt(contentX);
    qDebug() << "mouse: " << double(row) << " x " << column;
    if (column >= strLen)
        return;
    const double position = g.exactPosition(contentX, contentY);
    if (position >= g.sampleCount)
        return;

    curPos = selAnchor = int(position);
    // Inside the data the row is below the sample count, so it fits an int.
    emit sigCurPosChanged(int(column), int(row), curPos, sampleValue(curPos));
    reportSelection();
    qDebug() << std::floor(position) << position + 0.5 << curPos;
    renderView();
}

// Moves and releases snap to whole points and move only the anchor.
void DPhoto::stretchSelectionTo(QPoint pos)
{
    const ViewGeometry g = viewGeometry();
    const qint64 contentX = pos.x() + offsetX;
    const qint64 contentY = pos.y() + offsetY;
    if (double(g.wholePointColumnAt(contentX)) >= strLen)
        return;
    const double position = g.wholePointPosition(contentX, contentY);
    if (position >= g.sampleCount)
        return;

    selAnchor = int(position);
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
