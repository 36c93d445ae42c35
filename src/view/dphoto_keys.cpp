#include "dphoto.h"

#include <QKeyEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A modifier counts only on its own: Ctrl+Shift, Alt+Shift or a keypad flag
// with Shift take the plain branch of a key.
bool withCtrl(const QKeyEvent *event)
{
    return event->modifiers() == Qt::ControlModifier;
}

bool withShift(const QKeyEvent *event)
{
    return event->modifiers() == Qt::ShiftModifier;
}

// The offset that shows the far end of the content, or 0 when it all fits.
qint64 farOffset(double limit)
{
    return clampOffset(std::numeric_limits<qint64>::max(), limit);
}

} // namespace

void DPhoto::keyPressEvent(QKeyEvent *event)
{
    // Keys never reach the parent, with or without data.
    event->accept();
    if (sampleCount() == 0)
        return;

    switch (event->key()) {
    case Qt::Key_Home:
        if (withCtrl(event))
            jumpToStart();
        else
            moveToRowStart(event);
        renderHBar();
        renderVBar();
        break;
    case Qt::Key_End:
        if (withCtrl(event))
            jumpToEnd();
        else
            moveToRowEnd(event);
        renderHBar();
        renderVBar();
        break;
    case Qt::Key_Left:
        if (withCtrl(event))
            pageLeft();
        else
            stepLeft(event);
        renderHBar();
        break;
    case Qt::Key_Right:
        if (withCtrl(event))
            pageRight();
        else
            stepRight(event);
        renderHBar();
        break;
    case Qt::Key_Up:
        stepUp(event);
        renderVBar();
        break;
    case Qt::Key_Down:
        stepDown(event);
        renderVBar();
        break;
    default:
        break;
    }
    // Moves without Shift collapse the selection without reporting it in
    // their own steps; the window copies what was reported last.
    reportSelectionIfChanged();
    reportCursor();
}

void DPhoto::jumpToStart()
{
    curPos = 0;
    selAnchor = 0;
    offsetY = 0;
    offsetX = 0;
}

void DPhoto::moveToRowStart(const QKeyEvent *event)
{
    const ViewGeometry g = viewGeometry();
    curPos = g.firstOfRow(g.rowOf(curPos));
    selectionStep(event);
    offsetX = 0;
}

void DPhoto::jumpToEnd()
{
    const ViewGeometry g = viewGeometry();
    curPos = selAnchor = g.sampleCount - 1;
    offsetY = farOffset(g.limitY());
    offsetX = farOffset(g.limitX());
}

void DPhoto::moveToRowEnd(const QKeyEvent *event)
{
    const ViewGeometry g = viewGeometry();
    curPos = std::min(g.lastOfRow(g.rowOf(curPos)), g.sampleCount - 1);
    selectionStep(event);
    offsetX = farOffset(g.limitX());
}

void DPhoto::pageLeft()
{
    const ViewGeometry g = viewGeometry();
    const qint64 from = curPos;
    const qint64 row = g.rowOf(from);
    curPos = std::max<qint64>(from - g.viewWidth / g.pointSize, 0);
    // Not before the row's first whole sample.
    if (g.firstOfRow(row) > curPos)
        curPos = g.firstOfRow(row);
    offsetX = std::max<qint64>(offsetX + (curPos - from) * g.pointSize, 0);
    selAnchor = curPos;
}

void DPhoto::stepLeft(const QKeyEvent *event)
{
    const ViewGeometry g = viewGeometry();
    if (curPos > 0)
        --curPos;
    const qint64 left = g.pointSize * g.columnOf(curPos);
    if (left <= offsetX)
        offsetX -= g.pointSize;
    // A step back into the previous row lands at its far end.
    if (left >= offsetX + g.viewWidth)
        offsetX = left + g.pointSize - g.viewWidth;
    offsetX = std::max<qint64>(offsetX, 0);
    selectionStep(event);
}

void DPhoto::pageRight()
{
    const ViewGeometry g = viewGeometry();
    const qint64 from = curPos;
    const qint64 row = g.rowOf(from);
    qint64 to = from + g.viewWidth / g.pointSize;
    // Not past the row's last whole sample; from the straddling sample
    // after it this steps back by one.
    const qint64 rowEnd = g.lastOfRow(row);
    if (to > rowEnd)
        to = rowEnd;
    curPos = std::min<qint64>(to, g.sampleCount - 1);
    offsetX += (curPos - from) * g.pointSize;
    offsetX = clampOffset(offsetX, g.limitX());
    selAnchor = curPos;
}

void DPhoto::stepRight(const QKeyEvent *event)
{
    const ViewGeometry g = viewGeometry();
    if (curPos < g.sampleCount - 1)
        ++curPos;
    const qint64 left = g.pointSize * g.columnOf(curPos);
    if (left >= offsetX + g.viewWidth)
        offsetX += g.pointSize;
    // A step into the next row returns the view to the left end.
    if (left <= offsetX)
        offsetX = left;
    selectionStep(event);
}

void DPhoto::stepUp(const QKeyEvent *event)
{
    const ViewGeometry g = viewGeometry();
    const PointCell cell = g.cellAt(double(curPos));
    if (cell.row > 0)
        curPos = g.sampleInColumn(cell.row - 1, cell.column);
    const qint64 top = g.rowOf(curPos) * g.pointSize;
    if (top < offsetY)
        offsetY -= g.pointSize;
    offsetY = std::max<qint64>(offsetY, 0);
    selectionStep(event);
}

void DPhoto::stepDown(const QKeyEvent *event)
{
    const ViewGeometry g = viewGeometry();
    const PointCell cell = g.cellAt(double(curPos));
    // On the last row, or above a last row too short for the column, the
    // cursor stays.
    const qint64 below = g.sampleInColumn(cell.row + 1, cell.column);
    if (below < g.sampleCount)
        curPos = below;
    qint64 offset = offsetY;
    if (g.lowerEdgeOf(curPos) > double(offsetY) + g.viewHeight)
        offset += g.pointSize;
    offsetY = clampOffset(offset, g.limitY());
    selectionStep(event);
}

void DPhoto::selectionStep(const QKeyEvent *event)
{
    if (withShift(event))
        reportSelection();
    else
        selAnchor = curPos;
}

void DPhoto::reportCursor()
{
    emitCursor();
    renderView();
    repaintChanged();
}
