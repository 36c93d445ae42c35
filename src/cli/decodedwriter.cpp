/*
 * Turns packed bits into text digits or packed bytes and passes them to a device in blocks of up
 * to 1 MiB. write() cuts its input into pieces that fit the buffer, append() converts each piece,
 * and flush() empties the buffer. In packed mode, bits short of a byte wait between calls, so
 * finish() must be called last.
 */
#include "decodedwriter.h"
#include "bitpacking.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t bufferBytes = size_t(1) << 20;

} // namespace

DecodedWriter::DecodedWriter(QIODevice &device, bool packed)
    : device(device)
    , packed(packed)
{
    buffer.reserve(bufferBytes);
}

bool DecodedWriter::flush()
{
    // A short write counts as a failure, and once failed is set nothing more is sent to the
    // device.
    if (!failed && !buffer.empty())
        failed = device.write(buffer.data(), qint64(buffer.size())) != qint64(buffer.size());
    buffer.clear();
    return !failed;
}

void DecodedWriter::append(const quint64 *words, qint64 total, qint64 from, qint64 count)
{
    qint64 i = 0;
    if (!packed) {
        const size_t at = buffer.size();
        buffer.resize(at + size_t(count));
        char *text = buffer.data() + at;
        // A byte with bits 0 and 2 set (0x05) becomes the text "10100000": bit 0 gives the first
        // character.
        for (; i + 8 <= count; i += 8) {
            // The byte in every byte, byte k keeping bit k; adding 0x7f
            // carries a set bit up to bit 7 of its byte and never further.
            const quint64 own =
                ((bitsAt(words, total, from + i) & 0xff) * 0x0101010101010101ULL) & 0x8040201008040201ULL;
            const quint64 digits =
                (((own + 0x7f7f7f7f7f7f7f7fULL) >> 7) & 0x0101010101010101ULL) | 0x3030303030303030ULL;
            std::memcpy(text + i, &digits, 8);
        }
        for (; i < count; ++i)
            text[i] = char('0' + ((bitsAt(words, total, from + i)) & 1));
        return;
    }
    // Whole bytes of input keep the partial byte's length: each reversed
    // byte goes below the partial bits, and the top eight leave.
    quint32 carried = partial;
    // With 3 bits 101 waiting and the input bits 11000000, the 11 bits 10111000000 give the byte
    // 10111000 and leave 000 waiting.
    for (; i + 8 <= count; i += 8) {
        carried = (carried << 8) | reversedBytes.of[bitsAt(words, total, from + i) & 0xff];
        buffer.push_back(char(carried >> partialBits));
        carried &= quint32(lowBits(partialBits));
    }
    partial = quint8(carried);
    for (; i < count; ++i) {
        partial = quint8((partial << 1) | (bitsAt(words, total, from + i) & 1));
        if (++partialBits == 8) {
            buffer.push_back(char(partial));
            partial = 0;
            partialBits = 0;
        }
    }
}

bool DecodedWriter::write(const quint64 *words, qint64 count)
{
    const qint64 total = wordsFor(count);
    for (qint64 i = 0; i < count && !failed;) {
        // At least 8 free bytes guarantee that rounding down to a multiple of 8 below never gives
        // an empty piece, which would loop forever.
        if (bufferBytes - buffer.size() < 8)
            flush();
        const qint64 room = qint64(bufferBytes - buffer.size());
        qint64 take = std::min(count - i, packed ? room * 8 : room);
        if (take < count - i)
            take &= ~qint64(7);
        append(words, total, i, take);
        i += take;
        if (buffer.size() >= bufferBytes)
            flush();
    }
    return !failed;
}

bool DecodedWriter::finish()
{
    if (packed && partialBits > 0) {
        // Waiting bits move to the top of the byte: 101 becomes 10100000.
        buffer.push_back(char(partial << (8 - partialBits)));
        partial = 0;
        partialBits = 0;
    }
    return flush();
}
