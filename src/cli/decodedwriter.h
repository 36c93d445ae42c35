#ifndef VARNEL_DECODEDWRITER_H
#define VARNEL_DECODEDWRITER_H

#include <QtGlobal>

#include <vector>

class QIODevice;

// Writes bits (packed 64 a word, see bitpacking.h) to a device as "0"/"1"
// text, or eight a byte, first bit most significant; a last partial byte is
// filled up with 0 bits by finish().
class DecodedWriter
{
public:
    DecodedWriter(QIODevice &device, bool packed);

    // Writes `count` bits from the first bit of `words`; false once a write
    // has failed.
    bool write(const quint64 *words, qint64 count);
    bool finish();

private:
    bool flush();
    void append(const quint64 *words, qint64 total, qint64 from, qint64 count);

    QIODevice &device;
    const bool packed = false;
    std::vector<char> buffer;
    quint8 partial = 0;
    int partialBits = 0;
    bool failed = false;
};

#endif // VARNEL_DECODEDWRITER_H
