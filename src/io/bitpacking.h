#ifndef VARNEL_BITPACKING_H
#define VARNEL_BITPACKING_H

#include <QtGlobal>

#include <vector>

// Bits packed 64 a word: bit i of a stream is bit i % 64 of word i / 64, so
// that on a little-endian machine it is also bit i % 8 of byte i / 8.

inline qint64 wordsFor(qint64 bits)
{
    return (bits + 63) / 64;
}

// The low `count` bits set (0 to 64).
inline quint64 lowBits(int count)
{
    return count >= 64 ? ~quint64(0) : (quint64(1) << count) - 1;
}

// The 64 bits from bit `at` on, of a stream held in `words` words; bits
// past the last word are 0.
inline quint64 bitsAt(const quint64 *stream, qint64 words, qint64 at)
{
    const qint64 k = at >> 6;
    const int shift = int(at & 63);
    quint64 bits = stream[k] >> shift;
    if (shift != 0 && k + 1 < words)
        bits |= stream[k + 1] << (64 - shift);
    return bits;
}

// A run of packed bits that grows at its end.
struct PackedBits
{
    std::vector<quint64> words;
    qint64 count = 0;

    // Makes room for `more` bits past the end, and a word to spare; returns
    // the words.
    quint64 *reserve(qint64 more)
    {
        const size_t needed = size_t(wordsFor(count + more) + 1);
        if (words.size() < needed)
            words.resize(needed);
        return words.data();
    }
    void clear() { count = 0; }
};

// Each byte with its bits in reverse order.
struct ReversedBytes
{
    quint8 of[256] = {};
    constexpr ReversedBytes()
    {
        for (int b = 0; b < 256; ++b) {
            for (int k = 0; k < 8; ++k)
                of[b] |= quint8(((b >> k) & 1) << (7 - k));
        }
    }
};
inline constexpr ReversedBytes reversedBytes;

// Packs `count` bits held one a byte (0 or 1) into words; the bits of the
// last word past `count` are 0.
void packBits(const quint8 *bits, qint64 count, quint64 *words);

// Unpacks `count` bits from bit `from` of `words` into one byte a bit.
void unpackBits(const quint64 *words, qint64 from, qint64 count, quint8 *bits);

// Copies `count` bits from bit `from` of `in` to bit `at` of `out`, keeping
// the bits of `out` before `at`.
void copyBits(const quint64 *in, qint64 from, qint64 count, quint64 *out, qint64 at);

#endif // VARNEL_BITPACKING_H
