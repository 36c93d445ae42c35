#include "dphoto.h"
#include "mainwindow.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QSysInfo>

#include <cmath>

void MainWindow::on_actionAbout_triggered()
{
    const QString text = tr("Varnel viewer of long bit streams stored as text<br>"
                            "<b>Developers:</b> <a href=\"mailto:team@varnel.example.org\">The Varnel team</a><br>"
                            "<b>Website:</b> <a href=\"https://varnel.example.org\">varnel.example.org</a><br>"
                            "Version of %1, %2")
                             .arg(QStringLiteral(__DATE__))
                             .arg(QSysInfo::buildCpuArchitecture());
    QMessageBox::about(this, tr("Varnel"), text);
}

void MainWindow::slotShortcutF11()
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void MainWindow::slotShortcutF2()
{
    // The period as it is, every decimal the field holds: Enter keeps it.
    bool accepted = false;
    const double value = QInputDialog::getDouble(this, tr("Input period"), tr("Period:"), spinBoxStrLength->value(),
                                                 spinBoxStrLength->minimum(), spinBoxStrLength->maximum(),
                                                 spinBoxStrLength->decimals(), &accepted);
    if (accepted)
        spinBoxStrLength->setValue(value);
}

void MainWindow::slotShortcutPlus()
{
    stepPeriod(1.0);
}

void MainWindow::slotShortcutMinus()
{
    stepPeriod(-1.0);
}

void MainWindow::stepPeriod(double step)
{
    // The spin box raises a result below its minimum to the minimum.
    if (step < 0 && !(period > spinBoxStrLength->minimum()))
        return;
    spinBoxStrLength->setValue(spinBoxStrLength->value() + step);
}

void MainWindow::on_spinBoxStrLength_valueChanged(double d)
{
    period = d;
    photoWidget->setStrLength(d);
    labelStatusColumn->setText(tr("Column: %1").arg(period));
    showRowCount();
}

void MainWindow::on_photoWidget_sigCurPosChanged(qint64 x, qint64 y, qint64 pos, int value)
{
    labelStatusX->setText(tr("X: %1").arg(x));
    labelStatusY->setText(tr("Y: %1").arg(y));
    labelStatusPos->setText(tr("Pos: %1").arg(pos));
    // A sample not read yet has no value to show.
    labelStatusValue->setText(value == DPhoto::pendingValue ? tr("Value: pending") : tr("Value: %1").arg(value));
    showInputPosition(pos);
}

void MainWindow::on_photoWidget_sigSelChanged(qint64 pos, qint64 length)
{
    selStart = pos;
    selLength = length;
    // A view without samples reports an empty selection: nothing to copy.
    // With samples, a report of no length still copies, an empty text.
    actionCopy->setEnabled(length > 0 || session.source()->sampleCount() > 0);
    labelStatusSel->setText(tr("Sel: %1").arg(length));
}
