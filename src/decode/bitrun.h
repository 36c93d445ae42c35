#ifndef VARNEL_BITRUN_H
#define VARNEL_BITRUN_H

#include "bitpacking.h"
#include "bitwriter.h"

// The input of one decode call: `count` bits from bit `from` of `words`.
struct BitInput
{
    const quint64 *words = nullptr;
    qint64 from = 0;
    qint64 count = 0;
    qint64 total = 0; // words that may be read

    BitInput(const quint64 *in, qint64 first, qint64 bits)
        : words(in)
        , from(first)
        , count(bits)
        , total(wordsFor(first + bits))
    {}

    // Up to 64 bits from bit `i` of the input, none past its end.
    quint64 take(qint64 i, int bits) const { return bitsAt(words, total, from + i) & lowBits(bits); }
    quint64 bit(qint64 i) const { return (words[(from + i) >> 6] >> ((from + i) & 63)) & 1; }
};

// The output of one decode call: the writer, and the bits written so far,
// where errors stand. Hot loops work on a local copy: stores through the
// writer could otherwise be taken to change it.
struct BitOutput
{
    BitWriter writer;
    qint64 written = 0;

    void put(quint64 bits, int count)
    {
        writer.put(bits, count);
        written += count;
    }
};

#endif // VARNEL_BITRUN_H
