/*
 * Asks for a sample index, offering the view's cursor position, and passes it to the view as a
 * range of one sample. A text that is no number or lies outside the data gets its own message and
 * leaves the view as it was.
 */
#include "mainwindow.h"

#include <QInputDialog>
#include <QMessageBox>

void MainWindow::on_actionGoToSample_triggered()
{
    if (loading)
        return;
    const qint64 count = session.source()->sampleCount();
    if (count == 0) {
        QMessageBox::information(this, tr("Go to sample"), tr("No samples are loaded."));
        return;
    }
    bool accepted = false;
    const QString text =
        QInputDialog::getText(this, tr("Go to sample"), tr("Sample (0 to %1):").arg(count - 1), QLineEdit::Normal,
                              QString::number(photoWidget->cursorPosition()), &accepted)
            .trimmed();
    if (!accepted)
        return;
    bool isNumber = false;
    // Empty text fails here, and so does a number too large for 64 bits.
    const qlonglong index = text.toLongLong(&isNumber);
    if (!isNumber) {
        QMessageBox::warning(this, tr("Go to sample"), tr("\"%1\" is not a sample index.").arg(text));
        return;
    }
    // With 100 samples, 99 passes and 100 is refused.
    if (index < 0 || index >= count) {
        QMessageBox::warning(
            this, tr("Go to sample"),
            tr("Sample %1 is outside the data: the samples run from 0 to %2.").arg(index).arg(count - 1));
        return;
    }
    photoWidget->showSamples(index, index);
}
