#include "dphoto.h"

#include <QMouseEvent>

void DPhoto::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
}

void DPhoto::mouseMoveEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
}

void DPhoto::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
}

void DPhoto::leaveEvent(QEvent *event)
{
    Q_UNUSED(event)
    update();
}
