#include "pngrowwriter.h"

#include <QIODevice>

#include <png.h>

// libpng reports errors by a longjmp back into the function that called it.
// Each member that calls libpng sets the jump target first and keeps no
// object with a destructor alive across the calls.
struct PngCallbacks
{
    static PngRowWriter *writerOf(png_structp png) { return static_cast<PngRowWriter *>(png_get_error_ptr(png)); }

    static void onError(png_structp png, png_const_charp message)
    {
        PngRowWriter *writer = writerOf(png);
        if (writer->error.isEmpty())
            writer->error = QString::fromUtf8(message);
        png_longjmp(png, 1);
    }

    static void onWarning(png_structp, png_const_charp) {}

    static void write(png_structp png, png_bytep data, size_t length)
    {
        PngRowWriter *writer = writerOf(png);
        if (!writeFully(writer->device, reinterpret_cast<const char *>(data), qint64(length), writer->error))
            png_error(png, "write failed");
    }

    static void flush(png_structp) {}
};

bool writeFully(QIODevice *device, const char *data, qint64 length, QString &error)
{
    while (length > 0) {
        const qint64 written = device->write(data, length);
        if (written <= 0) {
            error = device->errorString();
            return false;
        }
        data += written;
        length -= written;
    }
    return true;
}

PngRowWriter::PngRowWriter(QIODevice *target)
    : device(target)
{
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, &PngCallbacks::onError, &PngCallbacks::onWarning);
    if (png)
        info = png_create_info_struct(png);
    if (!png || !info) {
        failed = true;
        error = QStringLiteral("out of memory");
        return;
    }
    png_set_write_fn(png, this, &PngCallbacks::write, &PngCallbacks::flush);
}

PngRowWriter::~PngRowWriter()
{
    if (png)
        png_destroy_write_struct(&png, info ? &info : nullptr);
}

bool PngRowWriter::begin(int width, int height)
{
    if (failed)
        return false;
    if (setjmp(png_jmpbuf(png))) {
        failed = true;
        return false;
    }
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // A QRgb is 0xAARRGGBB in a 32-bit word: the bytes in memory depend on
    // the byte order, and the alpha byte is left out.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
    png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
    return true;
}

bool PngRowWriter::writeRows(const uchar *bits, qsizetype bytesPerLine, int rows)
{
    if (failed)
        return false;
    if (setjmp(png_jmpbuf(png))) {
        failed = true;
        return false;
    }
    for (int y = 0; y < rows; ++y)
        png_write_row(png, bits + qint64(y) * bytesPerLine);
    return true;
}

bool PngRowWriter::end()
{
    if (failed)
        return false;
    if (setjmp(png_jmpbuf(png))) {
        failed = true;
        return false;
    }
    png_write_end(png, info);
    return true;
}
