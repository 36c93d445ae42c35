#ifndef VARNEL_RASTEREXPORT_H
#define VARNEL_RASTEREXPORT_H

#include "wholeraster.h"

#include <QString>

#include <functional>

class QImage;

// How an export ended. Only a written export touched the file under the
// chosen name: the picture goes to a temporary file in the same folder and
// takes the name when it is complete.
struct ExportOutcome
{
    enum class Status { Written, Cancelled, Failed };
    Status status = Status::Failed;
    QString message; // what went wrong, for Failed
};

// Told the pixel rows written so far and in all after every band; returns
// false to stop the export.
using ExportProgress = std::function<bool(qint64 done, qint64 total)>;

// Memory for one band of pixel rows.
constexpr qint64 defaultBandBytes = qint64(4) << 20;

// Writes the whole raster as a PNG, band by band. Refuses a picture that
// exportFits rejects.
ExportOutcome writeRasterPng(const WholeRaster &raster, const QString &path, const ExportProgress &progress = {},
                             qint64 bandBytes = defaultBandBytes);

// Writes a picture that is already in memory (the visible view) as a PNG.
ExportOutcome writeImagePng(const QImage &image, const QString &path);

// The name with ".png" added when it has no suffix.
QString withPngSuffix(const QString &path);

#endif // VARNEL_RASTEREXPORT_H
