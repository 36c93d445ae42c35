/*
 * Runs one export at a time. start() ends an earlier one, then gives the worker its own copy of
 * the raster and a shared outcome to fill, while a timer moves the progress bar. A finished job
 * and cancelAndWait() both lead to end(), which takes the result, clears the state and emits
 * finished().
 */
#include "imageexportjob.h"
#include "job.h"

#include <QProgressDialog>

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
    // The earlier export's finished() is emitted in here, before the new job exists.
    cancelAndWait();
    const auto height = int(raster.extent().height);
    // Not modal: its setValue would run the event loop from inside ours.
    progress = std::make_unique<QProgressDialog>(tr("Exporting image..."), tr("Cancel"), 0, height, window);
    progress->setWindowTitle(tr("Export image"));
    progress->setMinimumDuration(500);
    // Otherwise the dialog would reset and hide itself on reaching the last row; end() removes it
    // instead.
    progress->setAutoReset(false);
    progress->setAutoClose(false);

    auto written = std::make_shared<ExportOutcome>();
    outcome = written;
    job = new Job(
        [raster, path, band = bandBytes, write = writer, written](JobControl &control) {
            *written = write(
                raster, path,
                [&control](qint64 done, qint64 total) {
                    control.setProgress(done, total);
                    // False tells the writer to stop; this is how cancel() reaches it.
                    return !control.isCancelled();
                },
                band);
        },
        this);
    connect(progress.get(), &QProgressDialog::canceled, job, &Job::cancel);
    connect(job, &Job::finished, this, &ImageExportJob::end);
    job->start();
    progressTimer.start(100);
}

void ImageExportJob::showProgress()
{
    if (progress && job)
        progress->setValue(int(job->done()));
}

void ImageExportJob::cancel()
{
    if (job)
        job->cancel();
}

void ImageExportJob::cancelAndWait()
{
    if (!job)
        return;
    job->cancel();
    job->wait();
    // Called directly, so that the state is clear on return without waiting for the event loop.
    end();
}

void ImageExportJob::end()
{
    if (!job || !job->isFinished())
        return;
    ExportOutcome result = *outcome;
    const QString failure = job->failure();
    if (!failure.isEmpty()) {
        result.status = ExportOutcome::Status::Failed;
        result.message = tr("The image was not written: %1.").arg(failure);
    }
    // Perhaps inside its own signal: deleted later. A finished() still
    // queued for it must not end a later export.
    job->disconnect(this);
    job->deleteLater();
    job = nullptr;
    outcome.reset();
    progressTimer.stop();
    progress.reset();
    // Comes last: a listener finds isRunning() false and can start the next export.
    emit finished(result);
}
