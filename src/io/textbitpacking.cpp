#include "textbitpacking.h"
#include "plainascii.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VARNEL_AVX2_PACKING 1
#endif

namespace {

quint64 packOnes(const char *text, qint64 count)
{
    quint64 word = 0;
    for (qint64 k = 0; k < count; ++k)
        word |= quint64(text[k] == '1') << k;
    return word;
}

#if defined(VARNEL_AVX2_PACKING)
// 64 characters at a time while all are plain; returns how many it packed.
// Built for AVX2 alone and called only where the processor has it.
__attribute__((target("avx2"))) qint64 packPlainWide(const char *text, qint64 size, quint64 *words)
{
    const __m256i ones = _mm256_set1_epi8('1');
    const __m256i returns = _mm256_set1_epi8('\r');
    qint64 i = 0;
    for (; i + 64 <= size; i += 64) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + i));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + i + 32));
        // Sign bits: bytes of 0x80 and up, and carriage returns made 0xff.
        const __m256i bad =
            _mm256_or_si256(_mm256_or_si256(low, high),
                            _mm256_or_si256(_mm256_cmpeq_epi8(low, returns), _mm256_cmpeq_epi8(high, returns)));
        if (_mm256_movemask_epi8(bad) != 0)
            break;
        words[i / 64] = quint64(quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, ones)))) |
                        (quint64(quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, ones)))) << 32);
    }
    return i;
}

bool hasAvx2()
{
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}
#endif

} // namespace

qint64 packPlainAsciiBits(const char *text, qint64 size, quint64 *words)
{
    qint64 i = 0;
#if defined(VARNEL_AVX2_PACKING)
    if (hasAvx2())
        i = packPlainWide(text, size, words);
#endif
#if defined(__SSE2__)
    // One pass: the sign bits flag bytes of 0x80 and up, a compare the
    // carriage returns, another the ones.
    const __m128i ones = _mm_set1_epi8('1');
    const __m128i returns = _mm_set1_epi8('\r');
    for (; i + 64 <= size; i += 64) {
        quint64 word = 0;
        int bad = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + 16 * k));
            bad |= _mm_movemask_epi8(_mm_or_si128(block, _mm_cmpeq_epi8(block, returns)));
            word |= quint64(quint32(_mm_movemask_epi8(_mm_cmpeq_epi8(block, ones)))) << (16 * k);
        }
        if (bad != 0)
            break;
        words[i / 64] = word;
    }
#endif
    for (; i < size; i += 64) {
        const qint64 block = std::min<qint64>(64, size - i);
        const qint64 plain = plainAsciiPrefix(text + i, block);
        words[i / 64] = packOnes(text + i, plain);
        if (plain < block)
            return i + plain;
    }
    return size;
}
