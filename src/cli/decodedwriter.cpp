#include "decodedwriter.h"

#include <QIODevice>
#include <QtEndian>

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
    if (!failed && !buffer.empty())
        failed = device.write(buffer.data(), qint64(buffer.size())) != qint64(buffer.size());
    buffer.clear();
    return !failed;
}

bool DecodedWriter::write(const quint8 *bits, qint64 count)
{
    while (count > 0 && !failed) {
        const qint64 room = qint64(bufferBytes - buffer.size());
        const qint64 take = std::min(count, packed ? room * 8 : room);
        if (!packed) {
            const size_t at = buffer.size();
            buffer.resize(at + size_t(take));
            char *text = buffer.data() + at;
            for (qint64 i = 0; i < take; ++i)
                text[i] = char('0' + bits[i]);
        } else {
            qint64 i = 0;
            if (partialBits == 0) {
                // Eight bits (bytes of 0 or 1) into one byte, the first most
                // significant: each lands on its own bit of the product's top byte.
                for (; i + 8 <= take; i += 8) {
                    quint64 word = 0;
                    std::memcpy(&word, bits + i, 8);
                    buffer.push_back(char(qFromLittleEndian(word) * 0x8040201008040201ULL >> 56));
                }
            }
            for (; i < take; ++i) {
                partial = quint8((partial << 1) | bits[i]);
                if (++partialBits == 8) {
                    buffer.push_back(char(partial));
                    partial = 0;
                    partialBits = 0;
                }
            }
        }
        bits += take;
        count -= take;
        if (buffer.size() >= bufferBytes)
            flush();
    }
    return !failed;
}

bool DecodedWriter::finish()
{
    if (packed && partialBits > 0) {
        buffer.push_back(char(partial << (8 - partialBits)));
        partial = 0;
        partialBits = 0;
    }
    return flush();
}
