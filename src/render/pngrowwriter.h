#ifndef VARNEL_PNGROWWRITER_H
#define VARNEL_PNGROWWRITER_H

#include <QString>
#include <QtGlobal>

class QIODevice;

// Writes all `length` bytes, going on after a short write so that a device
// that takes only part (a disk that fills up) tells its reason on the next
// try. Returns false with the device's reason in `error`.
bool writeFully(QIODevice *device, const char *data, qint64 length, QString &error);
struct png_struct_def;
struct png_info_def;

// Writes an opaque RGB PNG to a device a few rows at a time, so that the
// picture never has to be in memory whole. Any failure (of libpng or of the
// device) makes every later call return false; errorString() says why.
class PngRowWriter
{
public:
    explicit PngRowWriter(QIODevice *device);
    ~PngRowWriter();
    PngRowWriter(const PngRowWriter &) = delete;
    PngRowWriter &operator=(const PngRowWriter &) = delete;

    bool begin(int width, int height);
    // Rows of 32-bit QRgb pixels, `width` of them a row; alpha is dropped.
    bool writeRows(const uchar *bits, qsizetype bytesPerLine, int rows);
    // After the last row: the end of the stream.
    bool end();

    QString errorString() const { return error; }

private:
    friend struct PngCallbacks;

    QIODevice *device;
    png_struct_def *png = nullptr;
    png_info_def *info = nullptr;
    bool failed = false;
    QString error;
};

#endif // VARNEL_PNGROWWRITER_H
