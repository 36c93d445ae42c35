#include "bitpacking.h"
#include "bitwriter.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void packBits(const quint8 *bits, qint64 count, quint64 *words)
{
    qint64 i = 0;
    for (; i + 64 <= count; i += 64) {
        quint64 word = 0;
#if defined(__SSE2__)
        // A byte of 0 or 1 shifted up to its sign bit, where movemask takes it.
        for (int k = 0; k < 4; ++k) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bits + i + 16 * k));
            word |= quint64(quint32(_mm_movemask_epi8(_mm_slli_epi64(block, 7)))) << (16 * k);
        }
#else
        for (int k = 0; k < 64; ++k)
            word |= quint64(bits[i + k] & 1) << k;
#endif
        words[i / 64] = word;
    }
    if (i < count) {
        quint64 word = 0;
        for (int k = 0; i + k < count; ++k)
            word |= quint64(bits[i + k] & 1) << k;
        words[i / 64] = word;
    }
}

void unpackBits(const quint64 *words, qint64 from, qint64 count, quint8 *bits)
{
    const qint64 total = wordsFor(from + count);
    qint64 i = 0;
    for (; i + 8 <= count; i += 8) {
        // The byte in every byte, byte k keeping bit k; adding 0x7f carries
        // a set bit up to bit 7 of its byte and never into the next.
        const quint64 byte = bitsAt(words, total, from + i) & 0xff;
        const quint64 own = (byte * 0x0101010101010101ULL) & 0x8040201008040201ULL;
        const quint64 out = ((own + 0x7f7f7f7f7f7f7f7fULL) >> 7) & 0x0101010101010101ULL;
        std::memcpy(bits + i, &out, 8);
    }
    for (; i < count; ++i)
        bits[i] = quint8((words[(from + i) >> 6] >> ((from + i) & 63)) & 1);
}

void copyBits(const quint64 *in, qint64 from, qint64 count, quint64 *out, qint64 at)
{
    const qint64 total = wordsFor(from + count);
    BitWriter writer(out, at);
    qint64 i = 0;
    for (; i + 64 <= count; i += 64)
        writer.put(bitsAt(in, total, from + i), 64);
    if (i < count)
        writer.put(bitsAt(in, total, from + i) & lowBits(int(count - i)), int(count - i));
    writer.finish();
}
