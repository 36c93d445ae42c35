#include "dphoto.h"

#include <QKeyEvent>

void DPhoto::keyPressEvent(QKeyEvent *event)
{
    // Keys never reach the parent, with or without data.
    event->accept();
}
