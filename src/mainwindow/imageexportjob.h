#ifndef VARNEL_IMAGEEXPORTJOB_H
#define VARNEL_IMAGEEXPORTJOB_H

#include "rasterexport.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class Job;
class QProgressDialog;
class QWidget;

// Writes the whole raster on a worker thread (a Job) with a progress dialog
// whose Cancel stops it after the band under way. The raster holds its
// samples (its owner), so a new file never waits for the export.
class ImageExportJob : public QObject
{
    Q_OBJECT

public:
    explicit ImageExportJob(QWidget *window);
    ~ImageExportJob() override;

    void start(const WholeRaster &raster, const QString &path);
    bool isRunning() const { return job != nullptr; }

    // For tests: the memory for one band of rows.
    void setBandBytes(qint64 bytes) { bandBytes = bytes; }
    // What writes the picture: writeRasterPng, or in tests a stand-in that
    // fails.
    using RasterWriter = std::function<decltype(writeRasterPng)>;
    void setWriter(RasterWriter rasterWriter) { writer = std::move(rasterWriter); }

public slots:
    // Asks the export to stop after the band under way and returns at once:
    // the worker holds its own samples. finished() follows.
    void cancel();
    // Stops the export and returns once the worker has ended.
    void cancelAndWait();

signals:
    void finished(const ExportOutcome &outcome);

private:
    void showProgress();
    void end();

    QWidget *window;
    Job *job = nullptr;                     // a child, while an export runs
    std::shared_ptr<ExportOutcome> outcome; // written by the job's work
    std::unique_ptr<QProgressDialog> progress;
    QTimer progressTimer;
    qint64 bandBytes = defaultBandBytes;
    RasterWriter writer = writeRasterPng;
};

#endif // VARNEL_IMAGEEXPORTJOB_H
