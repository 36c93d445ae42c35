#ifndef VARNEL_BITWRITER_H
#define VARNEL_BITWRITER_H

#include "bitpacking.h"

// Appends bits to packed words from a bit position on, a whole word stored
// at a time; the bits before the position are kept.
class BitWriter
{
public:
    BitWriter() = default;
    BitWriter(quint64 *words, qint64 at)
        : next(words + (at >> 6))
        , fill(int(at & 63))
        , pending(fill != 0 ? *next & lowBits(fill) : 0)
    {}

    // Appends the `count` low bits of `bits` (1 to 64); the bits above them
    // must be 0.
    void put(quint64 bits, int count)
    {
        pending |= bits << fill;
        fill += count;
        if (fill >= 64) {
            *next++ = pending;
            fill -= 64;
            pending = fill != 0 ? bits >> (count - fill) : 0;
        }
    }

    // Stores the last partial word, its bits past the end 0.
    void finish()
    {
        if (fill != 0)
            *next = pending;
    }

private:
    quint64 *next = nullptr;
    int fill = 0;
    quint64 pending = 0;
};

#endif // VARNEL_BITWRITER_H
