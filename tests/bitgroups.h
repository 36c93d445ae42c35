#ifndef VARNEL_BITGROUPS_H
#define VARNEL_BITGROUPS_H

#include <QtGlobal>

#include <vector>

// The samples a reader should give for `bits` (one byte a bit): groups of
// `bitsPerSample` from group `start` on, each read first bit most
// significant, written out here plainly.
inline std::vector<quint8> groupedBits(const std::vector<quint8> &bits, int bitsPerSample, qint64 start)
{
    std::vector<quint8> samples;
    for (size_t at = size_t(start * bitsPerSample); at + size_t(bitsPerSample) <= bits.size();
         at += size_t(bitsPerSample)) {
        int value = 0;
        for (int k = 0; k < bitsPerSample; ++k)
            value = value * 2 + bits[at + size_t(k)];
        samples.push_back(quint8(value));
    }
    return samples;
}

#endif // VARNEL_BITGROUPS_H
