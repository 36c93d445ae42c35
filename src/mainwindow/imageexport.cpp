/*
 * Exports the raster as a PNG, either as the part on screen or drawn from the samples. The options
 * are chosen first, then the file name, and exportImage() takes one of two ways: a grab of the
 * view is written at once, while the whole raster goes to the export job. The export action stays
 * disabled during a job, until imageExportEnded() enables it and reports the result.
 */
#include "mainwindow.h"
#include "rowsatmatches.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <vector>

WholeRaster MainWindow::wholeRaster() const
{
    WholeRaster raster;
    const SampleSnapshot snapshot = session.source();
    // Samples in memory are passed as a bare pointer, valid as long as `owner` below holds the
    // snapshot. Other sources are read piece by piece through the callback, which keeps a
    // reference of its own.
    if (const auto *loaded = dynamic_cast<const MemorySampleSource *>(snapshot.get()))
        raster.samples = loaded->data().constData();
    else
        raster.read = [snapshot](qint64 first, qint64 count, quint8 *out) { return snapshot->read(first, count, out); };
    raster.sampleCount = snapshot->sampleCount();
    raster.errors = [snapshot](qint64 first, qint64 last) { return snapshot->errorSamples(first, last); };
    raster.owner = snapshot;
    raster.period = photoWidget->period();
    raster.pointSize = photoWidget->property("pointSize").toInt();
    // The view's own colours, whatever tables it holds.
    raster.colors = ColorLookup::from(photoWidget->colors(), photoWidget->selectedColors(),
                                      photoWidget->property("colorCnt").toInt());
    drawRowsAtMatches(raster, rowsAtMatches->rows());
    return raster;
}

void MainWindow::on_actionExportImage_triggered()
{
    if (loading || isExporting())
        return;
    ExportOptionsDialog options(wholeRaster(), photoWidget->viewArea().size(), this);
    if (options.exec() != QDialog::Accepted)
        return;

    // A name beside the open file, in the folder it came from.
    const QString filePath = session.path();
    const QFileInfo source(filePath);
    // Only the last suffix is replaced: "a.tar.gz" suggests "a.tar.png".
    const QString suggested =
        filePath.isEmpty() ? QString() : source.absoluteDir().filePath(source.completeBaseName() + ".png");
    QFileDialog dialog(this, tr("Export image"), suggested, tr("PNG images (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    exportImage(withPngSuffix(dialog.selectedFiles().constFirst()), options.choice());
}

void MainWindow::exportImage(const QString &path, const ImageExportChoice &choice)
{
    if (choice.kind == ImageExportChoice::Kind::VisibleView) {
        // What the screen shows of the raster, cursor and selection included.
        const QImage picture = photoWidget->grab(photoWidget->viewArea()).toImage();
        imageExportEnded(writeImagePng(picture, path));
        return;
    }
    actionExportImage->setEnabled(false);
    // The raster is taken anew, so it has the samples and colours of this moment, not those the
    // options dialog was given.
    imageExport->start(choice.appliedTo(wholeRaster()), path);
}

void MainWindow::imageExportEnded(const ExportOutcome &outcome)
{
    actionExportImage->setEnabled(true);
    // Only a failure opens a box; an export that ended without writing is just signalled as false.
    if (outcome.status == ExportOutcome::Status::Failed)
        QMessageBox::critical(this, tr("Export image"), outcome.message);
    emit imageExportFinished(outcome.status == ExportOutcome::Status::Written);
}
