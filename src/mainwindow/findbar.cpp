/*
 * Formats the find bar's counts and turns its buttons and keys into signals. Return, Shift+Return
 * and Escape emit the same requests as the next, previous and close buttons, so a listener needs
 * to handle only the signals.
 */
#include "findbar.h"

#include <QKeyEvent>

QString groupedNumber(qint64 value)
{
    QString digits = QString::number(value < 0 ? -value : value);
    // Spaces go in from the right, so positions still to come do not shift: 1234567 becomes "1234
    // 567", then "1 234 567". The sign is left out until the end, or it would count as a digit.
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString matchCountText(qint64 count)
{
    if (count == 0)
        return QCoreApplication::translate("MainWindow", "No match");
    if (count == 1)
        return QCoreApplication::translate("MainWindow", "1 match");
    return QCoreApplication::translate("MainWindow", "%1 matches").arg(groupedNumber(count));
}

QString currentMatchText(qint64 index, qint64 count)
{
    return QCoreApplication::translate("MainWindow", "match %1 of %2")
        .arg(groupedNumber(index + 1), groupedNumber(count));
}

FindBar::FindBar(QWidget *parent)
    : QWidget(parent)
{
    setupUi(this);
    connect(nextButton, &QToolButton::clicked, this, &FindBar::nextRequested);
    connect(previousButton, &QToolButton::clicked, this, &FindBar::previousRequested);
    connect(closeButton, &QToolButton::clicked, this, &FindBar::closeRequested);
}

void FindBar::keyPressEvent(QKeyEvent *event)
{
    // The pattern field passes Return and Escape on to its parent.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (event->modifiers() & Qt::ShiftModifier)
            emit previousRequested();
        else
            emit nextRequested();
        event->accept();
        return;
    case Qt::Key_Escape:
        emit closeRequested();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
