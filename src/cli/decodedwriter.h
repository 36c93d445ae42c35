#ifndef VARNEL_DECODEDWRITER_H
#define VARNEL_DECODEDWRITER_H

#include <QtGlobal>

#include <vector>

class QIODevice;

// Writes bits (one byte a bit) to a device as "0"/"1" text, or packed eight
// a byte, first bit most significant; a last partial byte is filled up
// with 0 bits by finish().
class DecodedWriter
{
public:
    DecodedWriter(QIODevice &device, bool packed);

    // False once a write has failed.
    bool write(const quint8 *bits, qint64 count);
    bool finish();

private:
    bool flush();

    QIODevice &device;
    const bool packed = false;
    std::vector<char> buffer;
    quint8 partial = 0;
    int partialBits = 0;
    bool failed = false;
};

#endif // VARNEL_DECODEDWRITER_H
