/*
 * Picks bits out of bytes that carry one each, by character or by lowest bit, and joins such bits
 * into sample values.
 */
#include "bitcharacters.h"

#include <QFile>

#include <cstring>
#include <vector>

qint64 keepBitCharacters(const uchar *bytes, qint64 count, quint8 *out)
{
    qint64 kept = 0;
    for (qint64 i = 0; i < count; ++i) {
        // Written always, counted only for "0" and "1": no branch to miss.
        const uchar bit = uchar(bytes[i] - '0');
        out[kept] = bit;
        kept += bit <= 1 ? 1 : 0;
    }
    return kept;
}

qint64 countBitCharacters(const uchar *bytes, qint64 count)
{
    qint64 kept = 0;
    for (qint64 i = 0; i < count; ++i)
        kept += uchar(bytes[i] - '0') <= 1 ? 1 : 0;
    return kept;
}

void unpackBits(const uchar *bytes, qint64 count, quint8 *out)
{
    for (qint64 i = 0; i < count; ++i)
        out[i] = bytes[i] & 1;
}

void groupBits(const quint8 *bits, int groupLength, quint8 *out, qint64 groups)
{
    if (groupLength == 1) {
        std::memcpy(out, bits, size_t(groups));
        return;
    }
    for (qint64 g = 0; g < groups; ++g) {
        unsigned value = 0;
        // Bits 1, 0, 1 give 0, 1, 2, 5 in turn. The result is a byte, so a group of more than 8
        // would lose its first bits.
        for (int k = 0; k < groupLength; ++k)
            value = (value << 1) | bits[g * groupLength + k];
        out[g] = quint8(value);
    }
}

qint64 countFileBitCharacters(QFile &file)
{
    if (!file.seek(0))
        return -1;
    std::vector<char> block(size_t(1) << 20);
    qint64 total = 0;
    for (qint64 got; (got = file.read(block.data(), qint64(block.size()))) > 0;)
        total += countBitCharacters(reinterpret_cast<const uchar *>(block.data()), got);
    return total;
}
