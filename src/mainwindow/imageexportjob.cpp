#include "imageexportjob.h"
#include "workfailure.h"

#include <QProgressDialog>
#include <QtConcurrent>

ImageExportJob::ImageExportJob(QWidget *parentWindow)
    : window(parentWindow)
{
    connect(&progressTimer, &QTimer::timeout, this, &ImageExportJob::showProgress);
}

ImageExportJob::~ImageExportJob()
{
    cancelAndWait();
}

void ImageExportJob::start(const WholeRaster &raster, const QString &path)
{
    cancelAndWait();
    rowsDone = 0;
    cancelled = false;
    const auto height = int(raster.extent().height);
    // Not modal: its setValue would run the event loop from inside ours.
    progress = std::make_unique<QProgressDialog>(tr("Exporting image..."), tr("Cancel"), 0, height, window);
    progress->setWindowTitle(tr("Export image"));
    progress->setMinimumDuration(500);
    progress->setAutoReset(false);
    progress->setAutoClose(false);
    connect(progress.get(), &QProgressDialog::canceled, this, [this] { cancelled = true; });

    watcher = new QFutureWatcher<ExportOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, &ImageExportJob::end);
    const qint64 band = bandBytes;
    watcher->setFuture(QtConcurrent::run([this, raster, path, band, write = writer] {
        ExportOutcome outcome;
        const QString failure = runCatching([&] {
            outcome = write(
                raster, path,
                [this](qint64 done, qint64) {
                    rowsDone = done;
                    return !cancelled;
                },
                band);
        });
        if (!failure.isEmpty()) {
            outcome.status = ExportOutcome::Status::Failed;
            outcome.message = tr("The image was not written: %1.").arg(failure);
        }
        return outcome;
    }));
    progressTimer.start(100);
}

void ImageExportJob::showProgress()
{
    if (progress)
        progress->setValue(int(rowsDone.load()));
}

void ImageExportJob::cancelAndWait()
{
    if (!watcher)
        return;
    cancelled = true;
    watcher->waitForFinished();
    end();
}

void ImageExportJob::end()
{
    // The future, not the watcher: the watcher hears of the end only when
    // the event loop delivers it.
    if (!watcher || !watcher->future().isFinished())
        return;
    // A finished() still queued for this watcher must not end a later job.
    watcher->disconnect(this);
    const ExportOutcome outcome = watcher->result();
    // Perhaps inside its own signal: deleted later, or with the job.
    watcher->deleteLater();
    watcher = nullptr;
    progressTimer.stop();
    progress.reset();
    emit finished(outcome);
}
