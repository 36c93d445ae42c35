#include "rasterexport.h"
#include "pngrowwriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <new>
#include <vector>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("RasterExport", text);
}

ExportOutcome failure(const QString &message)
{
    return {ExportOutcome::Status::Failed, message};
}

ExportOutcome cannotWrite(const QString &path, const QString &reason)
{
    return failure(tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), reason));
}

// Opens the temporary file that takes the name on commit; a folder under
// the name gets a message of its own, clearer than the system's.
bool openTarget(QSaveFile &file, const QString &path, ExportOutcome &outcome)
{
    if (QFileInfo(path).isDir()) {
        outcome = failure(tr("Cannot write %1: it is a folder").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // Unbuffered: a write that fails fails at once, with its reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        outcome = cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}

ExportOutcome commitTarget(QSaveFile &file, const QString &path)
{
    if (!file.commit())
        return cannotWrite(path, file.errorString());
    return {ExportOutcome::Status::Written, QString()};
}

} // namespace

QString withPngSuffix(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    return path + QLatin1String(".png");
}

ExportOutcome writeRasterPng(const WholeRaster &raster, const QString &path, const ExportProgress &progress,
                             qint64 bandBytes)
{
    const RasterExtent extent = raster.extent();
    if (!exportFits(extent)) {
        return failure(tr("The picture would be %1, more than an export may have (%2).")
                           .arg(pictureSizeText(extent), exportLimitText()));
    }
    const int width = int(extent.width);
    const auto height = int(extent.height);
    // Bands of whole point rows where the memory allows: the raster copies
    // the pixel rows of one point row instead of drawing each.
    int bandRows = int(std::clamp<qint64>(bandBytes / (qint64(width) * 4), 1, height));
    if (bandRows >= raster.pointSize)
        bandRows -= bandRows % raster.pointSize;

    std::vector<QRgb> band;
    try {
        band.resize(size_t(width) * size_t(bandRows));
    } catch (const std::bad_alloc &) {
        return failure(tr("Not enough memory to draw %1").arg(pictureSizeText(extent)));
    }

    ExportOutcome outcome;
    QSaveFile file(path);
    if (!openTarget(file, path, outcome))
        return outcome;
    PngRowWriter writer(&file);
    if (!writer.begin(width, height))
        return cannotWrite(path, writer.errorString());
    const qsizetype bytesPerLine = qsizetype(width) * qsizetype(sizeof(QRgb));
    auto *bits = reinterpret_cast<uchar *>(band.data());
    for (int top = 0; top < height; top += bandRows) {
        const int rows = std::min(bandRows, height - top);
        renderRows(raster, top, rows, bits, bytesPerLine);
        if (!writer.writeRows(bits, bytesPerLine, rows))
            return cannotWrite(path, writer.errorString());
        if (progress && !progress(top + rows, height)) {
            file.cancelWriting();
            return {ExportOutcome::Status::Cancelled, QString()};
        }
    }
    if (!writer.end())
        return cannotWrite(path, writer.errorString());
    return commitTarget(file, path);
}

ExportOutcome writeImagePng(const QImage &image, const QString &path)
{
    // A picture of the screen is small: encoded in memory first, so that the
    // file gets one write whose failure tells its reason.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, "png");
    if (!writer.write(image))
        return failure(tr("Cannot encode the picture: %1").arg(writer.errorString()));

    ExportOutcome outcome;
    QSaveFile file(path);
    if (!openTarget(file, path, outcome))
        return outcome;
    QString reason;
    if (!writeFully(&file, encoded.data().constData(), encoded.data().size(), reason))
        return cannotWrite(path, reason);
    return commitTarget(file, path);
}
