#include "patternsearch.h"
#include "bitspelling.h"
#include "textstreampiece.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VARNEL_PLANES_SSE2 1
#endif
// GCC and Clang build a second, AVX2 path, taken where the processor has it.
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define VARNEL_SEARCH_AVX2 1
#endif

ParsedPattern parsePattern(const QString &text)
{
    ParsedPattern parsed;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('0') || c == QLatin1Char('1')) {
            parsed.bits.append(char(c.unicode()));
        } else if (c != QLatin1Char('_') && !c.isSpace()) {
            parsed.bits.clear();
            parsed.errorAt = i;
            parsed.error = QCoreApplication::translate("MainWindow", "\"%1\" at %2 is not a bit: type 0 and 1, "
                                                                     "with spaces or _ between them as you like")
                               .arg(c)
                               .arg(i + 1);
            break;
        }
    }
    return parsed;
}

namespace {

// Bit k of word w stands for character 64 w + k.
void makePlanes(const char *text, qint64 size, std::uint64_t *ones, std::uint64_t *zeros)
{
    qint64 i = 0;
    qint64 w = 0;
#ifdef VARNEL_PLANES_SSE2
    const __m128i one = _mm_set1_epi8('1');
    const __m128i zero = _mm_set1_epi8('0');
    for (; i + 64 <= size; i += 64, ++w) {
        std::uint64_t o = 0;
        std::uint64_t z = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + 16 * part));
            o |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, one)))) << (16 * part);
            z |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, zero)))) << (16 * part);
        }
        ones[w] = o;
        zeros[w] = z;
    }
#endif
    for (; i < size; i += 64, ++w) {
        std::uint64_t o = 0;
        std::uint64_t z = 0;
        const int end = int(std::min<qint64>(64, size - i));
        for (int k = 0; k < end; ++k) {
            o |= std::uint64_t(text[i + k] == '1') << k;
            z |= std::uint64_t(text[i + k] == '0') << k;
        }
        ones[w] = o;
        zeros[w] = z;
    }
}

// The words of starts [fromWord, toWord) as matchErrorsAvx2 does them,
// one word at a time.
template<int K>
void matchErrorsWords(const std::uint64_t *const planes[2], const quint8 *pattern, qint64 m, qint64 fromWord,
                      qint64 toWord, std::uint64_t *survivorWords, std::uint64_t *differWords)
{
    for (qint64 w = fromWord; w < toWord; ++w) {
        std::uint64_t level[K + 1] = {};
        for (qint64 j = 0; j < m; ++j) {
            const std::uint64_t *plane = planes[pattern[j]] + w + (j >> 6);
            const int s = int(j & 63);
            const std::uint64_t same = (plane[0] >> s) | ((plane[1] << 1) << (63 - s));
            for (int i = K; i > 0; --i)
                level[i] |= level[i - 1] & ~same;
            level[0] |= ~same;
            if (level[K] == ~std::uint64_t(0))
                break;
        }
        survivorWords[w] = ~level[K];
        differWords[w] = ~level[K] & level[0];
    }
}

using ErrorWords = void (*)(const std::uint64_t *const planes[2], const quint8 *pattern, qint64 m, qint64 fromWord,
                            qint64 toWord, std::uint64_t *survivorWords, std::uint64_t *differWords);

template<int... K>
constexpr std::array<ErrorWords, sizeof...(K)> errorWords(std::integer_sequence<int, K...>)
{
    return {&matchErrorsWords<K>...};
}

std::atomic<VectorWidth> widestAllowed{VectorWidth::Avx512};

constexpr int maxHead = 12;

#ifdef VARNEL_SEARCH_AVX2
bool hasAvx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && widestAllowed >= VectorWidth::Avx2;
}

bool hasAvx512()
{
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                               __builtin_cpu_supports("avx512vbmi2");
    return avx512 && widestAllowed >= VectorWidth::Avx512;
}

// Eight words a step, each shift of a plane one funnel-shift instruction.
__attribute__((target("avx512f,avx512bw,avx512vbmi2"))) bool makePlanesAvx512(const char *text, qint64 size,
                                                                              std::uint64_t *ones, std::uint64_t *zeros)
{
    const __m512i one = _mm512_set1_epi8('1');
    const __m512i zero = _mm512_set1_epi8('0');
    const __m512i returns = _mm512_set1_epi8('\r');
    __mmask64 other = 0;
    qint64 i = 0;
    qint64 w = 0;
    for (; i + 64 <= size; i += 64, ++w) {
        const __m512i chars = _mm512_loadu_si512(text + i);
        ones[w] = _mm512_cmpeq_epi8_mask(chars, one);
        zeros[w] = _mm512_cmpeq_epi8_mask(chars, zero);
        other |= _mm512_movepi8_mask(chars) | _mm512_cmpeq_epi8_mask(chars, returns);
    }
    bool notPlain = other != 0;
    for (; i < size; i += 64, ++w) {
        std::uint64_t o = 0;
        std::uint64_t z = 0;
        const int end = int(std::min<qint64>(64, size - i));
        for (int k = 0; k < end; ++k) {
            o |= std::uint64_t(text[i + k] == '1') << k;
            z |= std::uint64_t(text[i + k] == '0') << k;
            notPlain |= uchar(text[i + k]) >= 0x80 || text[i + k] == '\r';
        }
        ones[w] = o;
        zeros[w] = z;
    }
    return !notPlain;
}

__attribute__((target("avx512f,avx512bw,avx512vbmi2"))) qint64 matchWordsAvx512(const std::uint64_t *const planes[2],
                                                                                const quint8 *pattern, qint64 m,
                                                                                qint64 words,
                                                                                std::uint64_t *survivorWords)
{
    // Enough pattern characters that few steps go on past them: a branch
    // that goes either way costs more than a few more characters.
    const int head = int(std::min<qint64>(m, maxHead));
    const std::uint64_t *headPlanes[maxHead];
    __m512i headCounts[maxHead];
    for (int j = 0; j < head; ++j) {
        headPlanes[j] = planes[pattern[j]];
        headCounts[j] = _mm512_set1_epi64(j);
    }
    qint64 w = 0;
    for (; w + 8 <= words; w += 8) {
        __m512i survivors = _mm512_set1_epi64(-1);
        for (int j = 0; j < head; ++j) {
            const std::uint64_t *plane = headPlanes[j] + w;
            const __m512i low = _mm512_loadu_si512(plane);
            const __m512i high = _mm512_loadu_si512(plane + 1);
            survivors = _mm512_and_si512(survivors, _mm512_shrdv_epi64(low, high, headCounts[j]));
        }
        for (qint64 j = head; j < m && _mm512_test_epi64_mask(survivors, survivors); ++j) {
            const std::uint64_t *plane = planes[pattern[j]] + w + (j >> 6);
            const __m512i low = _mm512_loadu_si512(plane);
            const __m512i high = _mm512_loadu_si512(plane + 1);
            survivors = _mm512_and_si512(survivors, _mm512_shrdv_epi64(low, high, _mm512_set1_epi64(j & 63)));
        }
        _mm512_storeu_si512(survivorWords + w, survivors);
    }
    return w;
}

// Also tells whether every byte is a character of its own (see
// bytesAreCharacters), as that costs little more here.
__attribute__((target("avx2"))) bool makePlanesAvx2(const char *text, qint64 size, std::uint64_t *ones,
                                                    std::uint64_t *zeros)
{
    const __m256i one = _mm256_set1_epi8('1');
    const __m256i zero = _mm256_set1_epi8('0');
    const __m256i returns = _mm256_set1_epi8('\r');
    __m256i gathered = _mm256_setzero_si256();
    qint64 i = 0;
    qint64 w = 0;
    for (; i + 64 <= size; i += 64, ++w) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + i));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(text + i + 32));
        gathered = _mm256_or_si256(gathered, _mm256_or_si256(low, high));
        gathered = _mm256_or_si256(gathered,
                                   _mm256_or_si256(_mm256_cmpeq_epi8(low, returns), _mm256_cmpeq_epi8(high, returns)));
        ones[w] = std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, one)))) |
                  std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, one)))) << 32;
        zeros[w] = std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, zero)))) |
                   std::uint64_t(std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, zero)))) << 32;
    }
    bool other = _mm256_movemask_epi8(gathered) != 0;
    for (; i < size; i += 64, ++w) {
        std::uint64_t o = 0;
        std::uint64_t z = 0;
        const int end = int(std::min<qint64>(64, size - i));
        for (int k = 0; k < end; ++k) {
            o |= std::uint64_t(text[i + k] == '1') << k;
            z |= std::uint64_t(text[i + k] == '0') << k;
            other |= uchar(text[i + k]) >= 0x80 || text[i + k] == '\r';
        }
        ones[w] = o;
        zeros[w] = z;
    }
    return !other;
}

// Tries the starts of words [0, words) four words a step, as far as whole
// steps go, and writes the surviving starts of each word to survivorWords.
// Returns the words done.
__attribute__((target("avx2"))) qint64 matchWordsAvx2(const std::uint64_t *const planes[2], const quint8 *pattern,
                                                      qint64 m, qint64 words, std::uint64_t *survivorWords)
{
    // Enough pattern characters that few steps go on past them: a branch
    // that goes either way costs more than a few more characters.
    const int head = int(std::min<qint64>(m, maxHead));
    const std::uint64_t *headPlanes[maxHead];
    __m128i lowCounts[maxHead];
    __m128i highCounts[maxHead];
    for (int j = 0; j < head; ++j) {
        headPlanes[j] = planes[pattern[j]];
        lowCounts[j] = _mm_cvtsi64_si128(j);
        highCounts[j] = _mm_cvtsi64_si128(64 - j); // 64 shifts everything out
    }
    qint64 w = 0;
    for (; w + 4 <= words; w += 4) {
        __m256i survivors = _mm256_set1_epi64x(-1);
        for (int j = 0; j < head; ++j) {
            const std::uint64_t *plane = headPlanes[j] + w;
            const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(plane));
            const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(plane + 1));
            survivors = _mm256_and_si256(
                survivors, _mm256_or_si256(_mm256_srl_epi64(low, lowCounts[j]), _mm256_sll_epi64(high, highCounts[j])));
        }
        for (qint64 j = head; j < m && !_mm256_testz_si256(survivors, survivors); ++j) {
            const std::uint64_t *plane = planes[pattern[j]] + w + (j >> 6);
            const int shift = int(j & 63);
            const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(plane));
            const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(plane + 1));
            survivors =
                _mm256_and_si256(survivors, _mm256_or_si256(_mm256_srl_epi64(low, _mm_cvtsi64_si128(shift)),
                                                            _mm256_sll_epi64(high, _mm_cvtsi64_si128(64 - shift))));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(survivorWords + w), survivors);
    }
    return w;
}

// As matchWordsAvx2, with up to K differing characters: level[i] holds
// the starts that differ in more than i characters so far. A character
// that is neither '0' nor '1' differs from both; dropBroken() removes the
// starts it lies under afterwards. Also writes the survivors that differ.
template<int K>
__attribute__((target("avx2"))) qint64 matchErrorsAvx2(const std::uint64_t *const planes[2], const quint8 *pattern,
                                                       qint64 m, qint64 words, std::uint64_t *survivorWords,
                                                       std::uint64_t *differWords)
{
    const __m256i all = _mm256_set1_epi64x(-1);
    // Before this many characters hardly any word has lost every start.
    const qint64 head = std::min<qint64>(m, 10 + 3 * K);
    // Each pattern character's plane and shifts, worked out once.
    struct Step
    {
        const std::uint64_t *plane;
        __m128i low;
        __m128i high;
    };
    std::vector<Step> steps(static_cast<size_t>(m));
    for (qint64 j = 0; j < m; ++j) {
        // 64 shifts everything out.
        steps[size_t(j)] = {planes[pattern[j]] + (j >> 6), _mm_cvtsi64_si128(j & 63), _mm_cvtsi64_si128(64 - (j & 63))};
    }
    qint64 w = 0;
    for (; w + 4 <= words; w += 4) {
        __m256i level[K + 1];
        for (int i = 0; i <= K; ++i)
            level[i] = _mm256_setzero_si256();
        for (qint64 j = 0; j < m; ++j) {
            const Step &step = steps[size_t(j)];
            const std::uint64_t *plane = step.plane + w;
            const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(plane));
            const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(plane + 1));
            const __m256i same = _mm256_or_si256(_mm256_srl_epi64(low, step.low), _mm256_sll_epi64(high, step.high));
            for (int i = K; i > 0; --i)
                level[i] = _mm256_or_si256(level[i], _mm256_andnot_si256(same, level[i - 1]));
            level[0] = _mm256_or_si256(level[0], _mm256_andnot_si256(same, all));
            if (j >= head && _mm256_testc_si256(level[K], all))
                break;
        }
        const __m256i alive = _mm256_andnot_si256(level[K], all);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(survivorWords + w), alive);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(differWords + w), _mm256_and_si256(alive, level[0]));
    }
    return w;
}

// As matchErrorsAvx2, eight words a step: a funnel shift and one
// three-input logic instruction a level per character.
template<int K>
__attribute__((target("avx512f,avx512bw,avx512vbmi2"))) qint64
matchErrorsAvx512(const std::uint64_t *const planes[2], const quint8 *pattern, qint64 m, qint64 words,
                  std::uint64_t *survivorWords, std::uint64_t *differWords)
{
    // level | (below & ~same), and level | ~same.
    constexpr int gainError = 0xF4;
    constexpr int firstError = 0xF5;
    const __m512i all = _mm512_set1_epi64(-1);
    const qint64 head = std::min<qint64>(m, 10 + 3 * K);
    // A shift is broadcast where it is used: a vector of vectors would
    // need the allocator to align them.
    struct Step
    {
        const std::uint64_t *plane;
        long long shift;
    };
    std::vector<Step> steps(static_cast<size_t>(m));
    for (qint64 j = 0; j < m; ++j)
        steps[size_t(j)] = {planes[pattern[j]] + (j >> 6), j & 63};
    qint64 w = 0;
    for (; w + 8 <= words; w += 8) {
        __m512i level[K + 1];
        for (int i = 0; i <= K; ++i)
            level[i] = _mm512_setzero_si512();
        for (qint64 j = 0; j < m; ++j) {
            const Step &step = steps[size_t(j)];
            const std::uint64_t *plane = step.plane + w;
            const __m512i same = _mm512_shrdv_epi64(_mm512_loadu_si512(plane), _mm512_loadu_si512(plane + 1),
                                                    _mm512_set1_epi64(step.shift));
            for (int i = K; i > 0; --i)
                level[i] = _mm512_ternarylogic_epi64(level[i], level[i - 1], same, gainError);
            level[0] = _mm512_ternarylogic_epi64(level[0], level[0], same, firstError);
            if (j >= head && _mm512_cmpneq_epi64_mask(level[K], all) == 0)
                break;
        }
        // ~dead, and ~dead & differing.
        _mm512_storeu_si512(survivorWords + w, _mm512_ternarylogic_epi64(level[K], level[K], level[K], 0x0F));
        _mm512_storeu_si512(differWords + w, _mm512_ternarylogic_epi64(level[K], level[0], level[0], 0x0C));
    }
    return w;
}

// As matchErrorsAvx512 for patterns of at most 64 characters, from the
// plane of ones alone: each word's next 64 characters are two loads for
// all of the pattern, where a load a character would mostly straddle two
// cache lines. A character that is no bit counts as '0' here; dropBroken()
// removes the starts it lies under all the same.
template<int K>
__attribute__((target("avx512f,avx512bw,avx512vbmi2"))) qint64
matchShortErrorsAvx512(const std::uint64_t *const planes[2], const quint8 *pattern, qint64 m, qint64 words,
                       std::uint64_t *survivorWords, std::uint64_t *differWords)
{
    // level | (below & differs), ~dead, and ~dead & differing.
    constexpr int gainError = 0xF8;
    constexpr int notDead = 0x0F;
    constexpr int differing = 0x0C;
    const __m512i all = _mm512_set1_epi64(-1);
    const qint64 head = std::min<qint64>(m, 10 + 3 * K);
    const std::uint64_t *ones = planes[1];
    __m512i shifts[64];
    __m512i flips[64]; // all ones where the pattern has a 1: a 0 there differs
    for (qint64 j = 0; j < m; ++j) {
        shifts[j] = _mm512_set1_epi64(j);
        flips[j] = _mm512_set1_epi64(pattern[j] ? -1 : 0);
    }
    qint64 w = 0;
    for (; w + 8 <= words; w += 8) {
        const __m512i low = _mm512_loadu_si512(ones + w);
        const __m512i high = _mm512_loadu_si512(ones + w + 1);
        __m512i level[K + 1];
        for (int i = 0; i <= K; ++i)
            level[i] = _mm512_setzero_si512();
        for (qint64 j = 0; j < m; ++j) {
            const __m512i differs = _mm512_xor_si512(_mm512_shrdv_epi64(low, high, shifts[j]), flips[j]);
            for (int i = K; i > 0; --i)
                level[i] = _mm512_ternarylogic_epi64(level[i], level[i - 1], differs, gainError);
            level[0] = _mm512_or_si512(level[0], differs);
            if (j >= head && _mm512_cmpneq_epi64_mask(level[K], all) == 0)
                break;
        }
        _mm512_storeu_si512(survivorWords + w, _mm512_ternarylogic_epi64(level[K], level[K], level[K], notDead));
        _mm512_storeu_si512(differWords + w, _mm512_ternarylogic_epi64(level[K], level[0], level[0], differing));
    }
    return w;
}

using ErrorKernel = qint64 (*)(const std::uint64_t *const planes[2], const quint8 *pattern, qint64 m, qint64 words,
                               std::uint64_t *survivorWords, std::uint64_t *differWords);

template<int... K>
constexpr std::array<ErrorKernel, sizeof...(K)> errorKernelsAvx2(std::integer_sequence<int, K...>)
{
    return {&matchErrorsAvx2<K>...};
}

template<int... K>
constexpr std::array<ErrorKernel, sizeof...(K)> errorKernelsAvx512(std::integer_sequence<int, K...>)
{
    return {&matchErrorsAvx512<K>...};
}

template<int... K>
constexpr std::array<ErrorKernel, sizeof...(K)> shortErrorKernelsAvx512(std::integer_sequence<int, K...>)
{
    return {&matchShortErrorsAvx512<K>...};
}

__attribute__((target("avx2"))) bool bytesAreCharactersAvx2(const char *bytes, qint64 size)
{
    const __m256i returns = _mm256_set1_epi8('\r');
    __m256i gathered = _mm256_setzero_si256();
    qint64 i = 0;
    for (; i + 32 <= size; i += 32) {
        const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i));
        gathered = _mm256_or_si256(gathered, _mm256_or_si256(chunk, _mm256_cmpeq_epi8(chunk, returns)));
    }
    bool other = _mm256_movemask_epi8(gathered) != 0;
    for (; i < size; ++i)
        other |= uchar(bytes[i]) >= 0x80 || bytes[i] == '\r';
    return !other;
}
#endif

// No byte that text mode drops (carriage return) or that may start a
// multi-byte character: then each byte is one character.
bool bytesAreCharacters(const char *bytes, qint64 size)
{
#ifdef VARNEL_SEARCH_AVX2
    if (hasAvx2())
        return bytesAreCharactersAvx2(bytes, size);
#endif
    qint64 i = 0;
    bool other = false;
#ifdef VARNEL_PLANES_SSE2
    // A carriage return compares to all ones, so the high bits of the
    // gathered bytes tell both cases at once.
    const __m128i returns = _mm_set1_epi8('\r');
    __m128i gathered = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
        gathered = _mm_or_si128(gathered, _mm_or_si128(chunk, _mm_cmpeq_epi8(chunk, returns)));
    }
    other = _mm_movemask_epi8(gathered) != 0;
#endif
    for (; i < size; ++i) {
        const auto b = uchar(bytes[i]);
        other |= (b >= 0x80) || (b == '\r');
    }
    return !other;
}

} // namespace

void limitVectorWidth(VectorWidth widest)
{
    widestAllowed = widest;
}

PatternMatcher::PatternMatcher(const QByteArray &bits, int errors)
    : maxErrors(std::clamp(errors, 0, maxPatternErrors))
{
    pattern.reserve(size_t(bits.size()));
    for (const char c : bits)
        pattern.push_back(c == '1');
}

bool PatternMatcher::scan(const char *text, qint64 size, qint64 base, const Sink &found) const
{
    const qint64 m = length();
    if (m == 0 || size < m)
        return bytesAreCharacters(text, size);
    // Room past the text for the shifted reads of the last positions; the
    // padding is all zero, so no match runs into it.
    const qint64 textWords = (size + 63) / 64;
    const size_t planeWords = size_t(textWords + (m + 63) / 64 + 1);
    if (ones.size() < planeWords) {
        ones.resize(planeWords);
        zeros.resize(planeWords);
    }
    std::fill(ones.begin() + textWords, ones.begin() + qint64(planeWords), 0);
    std::fill(zeros.begin() + textWords, zeros.begin() + qint64(planeWords), 0);
    const std::uint64_t *planes[2] = {zeros.data(), ones.data()};
    const qint64 lastStart = size - m;
    const qint64 positionWords = lastStart / 64 + 1;
    if (qint64(survivors.size()) < positionWords)
        survivors.resize(size_t(positionWords));
    bool plain = false;
    qint64 vectorWords = 0;
    if (maxErrors > 0) {
        if (qint64(differing.size()) < positionWords)
            differing.resize(size_t(positionWords));
        static constexpr auto wordKernels = errorWords(std::make_integer_sequence<int, maxPatternErrors + 1>());
#ifdef VARNEL_SEARCH_AVX2
        if (hasAvx512()) {
            static constexpr auto vectorKernels =
                errorKernelsAvx512(std::make_integer_sequence<int, maxPatternErrors + 1>());
            static constexpr auto shortKernels =
                shortErrorKernelsAvx512(std::make_integer_sequence<int, maxPatternErrors + 1>());
            plain = makePlanesAvx512(text, size, ones.data(), zeros.data());
            vectorWords = (m <= 64 ? shortKernels : vectorKernels)[size_t(maxErrors)](
                planes, pattern.data(), m, positionWords, survivors.data(), differing.data());
        } else if (hasAvx2()) {
            static constexpr auto vectorKernels =
                errorKernelsAvx2(std::make_integer_sequence<int, maxPatternErrors + 1>());
            plain = makePlanesAvx2(text, size, ones.data(), zeros.data());
            vectorWords = vectorKernels[size_t(maxErrors)](planes, pattern.data(), m, positionWords, survivors.data(),
                                                           differing.data());
        } else
#endif
        {
            makePlanes(text, size, ones.data(), zeros.data());
            plain = bytesAreCharacters(text, size);
        }
        wordKernels[size_t(maxErrors)](planes, pattern.data(), m, vectorWords, positionWords, survivors.data(),
                                       differing.data());
        // Starts past the last that fits run into the padding, which a few
        // errors allowed would take for differing bits.
        if (const int keptBits = int(lastStart % 64) + 1; keptBits < 64) {
            survivors[size_t(positionWords - 1)] &= (std::uint64_t(1) << keptBits) - 1;
            differing[size_t(positionWords - 1)] &= (std::uint64_t(1) << keptBits) - 1;
        }
        dropBroken(size, positionWords);
        found(base, survivors.data(), differing.data(), positionWords);
        return plain;
    }
#ifdef VARNEL_SEARCH_AVX2
    if (hasAvx512()) {
        plain = makePlanesAvx512(text, size, ones.data(), zeros.data());
        vectorWords = matchWordsAvx512(planes, pattern.data(), m, positionWords, survivors.data());
    } else if (hasAvx2()) {
        plain = makePlanesAvx2(text, size, ones.data(), zeros.data());
        vectorWords = matchWordsAvx2(planes, pattern.data(), m, positionWords, survivors.data());
    } else
#endif
    {
        makePlanes(text, size, ones.data(), zeros.data());
        plain = bytesAreCharacters(text, size);
    }
    scanWords(planes, vectorWords, positionWords);
    // The last word may hold starts past the last one that fits.
    if (const int keptBits = int(lastStart % 64) + 1; keptBits < 64)
        survivors[size_t(positionWords - 1)] &= (std::uint64_t(1) << keptBits) - 1;
    // One call for the whole text: a pattern that matches nearly everywhere
    // must not cost a call a match.
    found(base, survivors.data(), nullptr, positionWords);
    return plain;
}

void PatternMatcher::dropBroken(qint64 size, qint64 positionWords) const
{
    // Where every character of the text is a bit, as is usual, nothing is broken.
    const qint64 textWords = (size + 63) / 64;
    const std::uint64_t lastMask = size % 64 == 0 ? ~std::uint64_t(0) : (std::uint64_t(1) << (size % 64)) - 1;
    bool whole = true;
    for (qint64 w = 0; w < textWords && whole; ++w)
        whole = ((ones[size_t(w)] | zeros[size_t(w)]) | (w == textWords - 1 ? ~lastMask : 0)) == ~std::uint64_t(0);
    const qint64 m = length();
    for (qint64 w = 0; w < positionWords; ++w) {
        if (whole)
            break;
        for (std::uint64_t bits = survivors[size_t(w)]; bits; bits &= bits - 1) {
            const qint64 from = 64 * w + qCountTrailingZeroBits(quint64(bits));
            const qint64 to = from + m; // past the last character of the match
            bool broken = false;
            for (qint64 a = from >> 6; a <= (to - 1) >> 6 && !broken; ++a) {
                std::uint64_t need = ~std::uint64_t(0);
                if (a == from >> 6)
                    need &= ~std::uint64_t(0) << (from & 63);
                if (a == (to - 1) >> 6 && (to & 63) != 0)
                    need &= (std::uint64_t(1) << (to & 63)) - 1;
                broken = ((ones[size_t(a)] | zeros[size_t(a)]) & need) != need;
            }
            if (broken) {
                const std::uint64_t bit = std::uint64_t(1) << (from & 63);
                survivors[size_t(w)] &= ~bit;
                differing[size_t(w)] &= ~bit;
            }
        }
    }
}

void PatternMatcher::scanWords(const std::uint64_t *const planes[2], qint64 fromWord, qint64 toWord) const
{
    const qint64 m = length();
    // Plane and shift of each pattern character; the first few are tried
    // on every word without a test, by then nearly every start has failed.
    const int head = int(std::min<qint64>(m, 8));
    for (qint64 w = fromWord; w < toWord; ++w) {
        std::uint64_t alive = ~std::uint64_t(0);
        for (int j = 0; j < head; ++j) {
            const std::uint64_t *plane = planes[pattern[size_t(j)]] + w;
            // A funnel shift that needs no branch for j = 0.
            alive &= (plane[0] >> j) | ((plane[1] << 1) << (63 - j));
        }
        for (qint64 j = head; j < m && alive; ++j) {
            const std::uint64_t *plane = planes[pattern[size_t(j)]] + w + (j >> 6);
            const int s = int(j & 63);
            alive &= (plane[0] >> s) | ((plane[1] << 1) << (63 - s));
        }
        survivors[size_t(w)] = alive;
    }
}

namespace {

// Bytes searched at a time. A multiple of the text stream's pieces, so that
// the stream can take over at any block start and cut the rest of the text
// exactly as a load does.
// Small enough that a block and its bit planes stay in a core's cache.
constexpr qint64 blockSize = qint64(256) << 10;
static_assert(blockSize % textStreamPiece == 0, "blocks must start on the stream's pieces");

// Characters as the matcher sees them: any other character never matches.
void narrowCharacters(const QString &chars, char *out)
{
    const QChar *in = chars.constData();
    for (int i = 0; i < chars.size(); ++i) {
        const ushort c = in[i].unicode();
        out[i] = (c == '0' || c == '1') ? char(c) : 'x';
    }
}

// The matches as a search gathers them, and apart those of them that
// differ from the pattern.
struct Gathered
{
    explicit Gathered(qint64 span = 0)
        : all(span)
        , inexact(span)
    {}

    void addWords(qint64 first, const std::uint64_t *words, const std::uint64_t *differ, qint64 count)
    {
        all.addWords(first, words, count);
        if (differ)
            inexact.addWords(first, differ, count);
    }

    void addFrom(Gathered &&other, qint64 shift, qint64 end)
    {
        all.addFrom(std::move(other.all), shift, end);
        inexact.addFrom(std::move(other.inexact), shift, end);
    }

    // The offsets, those that differ marked.
    MatchSet finish()
    {
        all.finish();
        inexact.finish();
        all.setInexact(std::move(inexact));
        inexact = MatchSet();
        return std::move(all);
    }

    MatchSet all;
    MatchSet inexact;
};

// One thread's share of the file: whole blocks [firstBlock, endBlock).
struct Share
{
    qint64 firstBlock = 0;
    qint64 endBlock = 0;
    Gathered matches;   // offsets from the share's start
    qint64 stopAt = -1; // the first block whose bytes are not characters
    bool failed = false;
    bool outOfMemory = false;
};

// Searches `size` bytes of the file from `startByte` on while they are the
// file's characters, on as many threads as the machine has cores, each
// reading its own run of blocks. Returns the characters searched; matches
// that start before that less the pattern's length plus one are final and
// added to `matches`.
qint64 searchBytes(const QString &path, qint64 startByte, qint64 size, const PatternMatcher &matcher, Gathered &matches,
                   const SearchProgress &progress, bool &stopped)
{
    const qint64 blocks = (size + blockSize - 1) / blockSize;
    const int threads = int(std::clamp<qint64>(QThread::idealThreadCount(), 1, std::min<qint64>(blocks, 8)));
    const qint64 keep = matcher.length() - 1;
    std::vector<Share> shares(static_cast<size_t>(threads));
    std::atomic<qint64> done{0};
    std::atomic<bool> cancel{false};
    std::vector<std::unique_ptr<QThread>> workers;
    for (int t = 0; t < threads; ++t) {
        Share &share = shares[size_t(t)];
        share.firstBlock = blocks * t / threads;
        share.endBlock = blocks * (t + 1) / threads;
        workers.emplace_back(QThread::create([&share, &done, &cancel, &path, startByte, size, keep, matcher] {
            const qint64 from = share.firstBlock * blockSize;
            const qint64 to = std::min(size, share.endBlock * blockSize);
            try {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
                    share.failed = true;
                    cancel = true;
                    return;
                }
                share.matches = Gathered(to - from);
                std::unique_ptr<char[]> buffer(new char[size_t(blockSize + keep)]);
                const auto add = [&share, from](qint64 first, const std::uint64_t *words, const std::uint64_t *differ,
                                                qint64 count) {
                    share.matches.addWords(first - from, words, differ, count);
                };
                for (qint64 b = share.firstBlock; b < share.endBlock && !cancel; ++b) {
                    const qint64 start = b * blockSize;
                    const qint64 length = std::min(blockSize, size - start);
                    // The next block's first characters finish this one's matches.
                    const qint64 wanted = std::min(length + keep, size - start);
                    // Read, not mapped: a mapping reads no faster here, and a
                    // file cut short meanwhile would end the program.
                    if (!file.seek(startByte + start) || file.read(buffer.get(), wanted) != wanted) {
                        share.failed = true;
                        cancel = true;
                        break;
                    }
                    const char *text = buffer.get();
                    // Matches found in a block that is not plain characters
                    // are dropped with the block.
                    if (!matcher.scan(text, wanted, start, add)) {
                        share.stopAt = b;
                        break;
                    }
                    done += length;
                }
                // Not finished: only merged, which needs no count or index.
            } catch (const std::bad_alloc &) {
                share.outOfMemory = true;
                cancel = true;
            }
        }));
        workers.back()->start();
    }
    // Asked at least once, so that a caller who stops at once gets no result.
    for (const auto &worker : workers) {
        do {
            if (progress && !progress(done))
                cancel = true;
        } while (!worker->wait(50));
    }
    for (const Share &share : shares) {
        if (share.outOfMemory)
            throw std::bad_alloc();
    }
    const bool failed = std::any_of(shares.begin(), shares.end(), [](const Share &share) { return share.failed; });
    if (cancel && !failed) {
        stopped = true;
        return 0;
    }
    // Up to the first block that is not plain characters (or could not be
    // read); a match must end before it.
    qint64 searched = size;
    for (const Share &share : shares) {
        if (share.failed || share.stopAt >= 0) {
            searched = (share.failed ? share.firstBlock : share.stopAt) * blockSize;
            break;
        }
    }
    const qint64 finalEnd = searched - keep;
    for (Share &share : shares) {
        const qint64 from = share.firstBlock * blockSize;
        matches.addFrom(std::move(share.matches), from, finalEnd);
        share.matches = Gathered();
    }
    return searched;
}

// Scans the characters `fill` spells a block at a time (it writes at most
// `room` at `out` and returns how many, -1 at the end; a block may spell
// none) up to `total`.
SearchResult scanBlocks(qint64 total, qint64 blockCharacters, const PatternMatcher &matcher,
                        const SearchProgress &progress, const std::function<qint64(char *out, qint64 room)> &fill)
{
    SearchResult result;
    const qint64 keep = matcher.length() - 1;
    std::vector<char> text(size_t(blockCharacters + keep));
    Gathered gathered(total);
    const auto add = [&gathered](qint64 first, const std::uint64_t *words, const std::uint64_t *differ, qint64 count) {
        gathered.addWords(first, words, differ, count);
    };
    qint64 kept = 0;
    qint64 done = 0; // characters searched, the kept ones among them
    while (done < total) {
        const qint64 made = fill(text.data() + kept, blockCharacters);
        if (made < 0)
            break;
        const qint64 fresh = std::min<qint64>(made, total - done);
        matcher.scan(text.data(), kept + fresh, done - kept, add);
        done += fresh;
        const qint64 nextKept = std::min(keep, kept + fresh);
        std::memmove(text.data(), text.data() + kept + fresh - nextKept, size_t(nextKept));
        kept = nextKept;
        if (done < total && progress && !progress(done)) {
            result.status = SearchStatus::Stopped;
            break;
        }
    }
    result.matches = gathered.finish();
    return result;
}

// A file's bits from bit startSample * bitsPerSample on, spelled out as
// '0'/'1' characters a block at a time, in the load's bit order: a byte
// mode's bits, unpacked bytes' lowest bits, or text-01's "0"/"1" bytes.
SearchResult searchByteBits(const SearchInput &input, const PatternMatcher &matcher, const SearchProgress &progress)
{
    const qint64 total = input.sampleCount * input.bitsPerSample;
    QFile file(input.path);
    const qint64 firstBit = input.startSample * input.bitsPerSample;
    const bool unpacked = input.mode == InputMode::UnpackedBits;
    const bool textBits = input.mode == InputMode::TextBitsOnly;
    const bool packed = !unpacked && !textBits;
    // Text-01 bits are counted from the start; the others are where they are.
    const qint64 firstByte = packed ? firstBit / 8 : unpacked ? firstBit : 0;
    qint64 textSkip = textBits ? firstBit : 0;
    if (!QFileInfo(input.path).isFile() || !file.open(QIODevice::ReadOnly) || !file.seek(firstByte)) {
        SearchResult result;
        result.status = SearchStatus::NotOpened;
        return result;
    }
    const bool msbFirst = input.mode == InputMode::BytesMsbFirst;
    constexpr qint64 blockBytes = qint64(1) << 16;
    std::vector<char> bytes(static_cast<size_t>(blockBytes));
    qint64 left = total;
    int skip = packed ? int(firstBit % 8) : 0;
    return scanBlocks(total, blockBytes * 8, matcher, progress, [&](char *text, qint64) -> qint64 {
        const qint64 wanted = packed ? (left + skip + 7) / 8 : unpacked ? left : blockBytes;
        const qint64 got = file.read(bytes.data(), std::min(blockBytes, wanted));
        if (got <= 0)
            return -1;
        char *out = text;
        for (qint64 i = 0; i < got; ++i) {
            const auto byte = uchar(bytes[size_t(i)]);
            if (unpacked) {
                *out++ = bitCharacter(byte);
            } else if (textBits) {
                if (byte == '0' || byte == '1') {
                    if (textSkip > 0)
                        --textSkip;
                    else
                        *out++ = char(byte);
                }
            } else {
                for (int k = skip; k < 8; ++k)
                    *out++ = bitCharacter(msbFirst ? byte >> (7 - k) : byte >> k);
            }
            skip = 0;
        }
        const qint64 made = std::min<qint64>(out - text, left);
        left -= made;
        return made;
    });
}

// The bits of a source's ready samples (a decoded one), read through its
// own chunks, each sample's first bit first.
SearchResult searchSourceBits(const SearchInput &input, const PatternMatcher &matcher, const SearchProgress &progress)
{
    const SampleSource &source = *input.source;
    const int bits = source.bitsPerSample();
    const qint64 samples = std::min(input.sampleCount, source.readySamples());
    constexpr qint64 blockSamples = qint64(1) << 16;
    std::vector<quint8> values(static_cast<size_t>(blockSamples));
    qint64 next = 0;
    return scanBlocks(samples * bits, blockSamples * bits, matcher, progress, [&](char *out, qint64) -> qint64 {
        const qint64 got = source.read(next, std::min(blockSamples, samples - next), values.data());
        if (got <= 0)
            return -1;
        next += got;
        for (qint64 i = 0; i < got; ++i)
            out = spellBits(values[size_t(i)], bits, out);
        return got * bits;
    });
}

} // namespace

SearchResult searchFile(const SearchInput &input, const QByteArray &pattern, const SearchProgress &progress, int errors)
{
    if (input.source || input.mode != InputMode::Text) {
        try {
            const PatternMatcher matcher(pattern, errors);
            return input.source ? searchSourceBits(input, matcher, progress) : searchByteBits(input, matcher, progress);
        } catch (const std::bad_alloc &) {
            SearchResult result;
            result.status = SearchStatus::OutOfMemory;
            return result;
        }
    }
    SearchResult result;
    const qint64 total = input.sampleCount * input.bitsPerSample;
    try {
        Gathered gathered(total);
        QFile file(input.path);
        // Not a pipe or a device: a pipe would block the search until a writer came.
        if (!QFileInfo(input.path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            result.status = SearchStatus::NotOpened;
            return result;
        }
        const qint64 startByte = input.startSample * input.bitsPerSample;
        const PatternMatcher matcher(pattern, errors);
        const qint64 keep = matcher.length() - 1;
        // The last keep characters before a block start the next one's
        // text, so that matches across the block boundary are found.
        std::unique_ptr<char[]> buffer(new char[size_t(blockSize + keep)]);
        qint64 kept = 0;
        qint64 done = 0; // characters searched, the kept ones among them

        // While the bytes are the characters, in parallel.
        const qint64 plain = std::min(total, file.size() - startByte);
        if (plain > 0 && keep < blockSize) {
            bool stopped = false;
            done = searchBytes(input.path, startByte, plain, matcher, gathered, progress, stopped);
            if (stopped) {
                result.status = SearchStatus::Stopped;
                result.matches = gathered.finish();
                return result;
            }
            kept = std::min(keep, done);
            if (!file.seek(startByte + done - kept) || file.read(buffer.get(), kept) != kept) {
                result.status = SearchStatus::NotOpened;
                return result;
            }
        }
        if (done > 0 && done < total && progress && !progress(done)) {
            result.status = SearchStatus::Stopped;
            result.matches = gathered.finish();
            return result;
        }
        if (!file.seek(startByte + done)) {
            result.status = SearchStatus::NotOpened;
            return result;
        }
        QTextStream stream;
        bool onStream = false;
        bool firstBlock = done == 0;
        const auto add = [&gathered](qint64 first, const std::uint64_t *words, const std::uint64_t *differ,
                                     qint64 count) { gathered.addWords(first, words, differ, count); };
        while (done < total) {
            const qint64 want = std::min(blockSize, total - done);
            char *fresh = buffer.get() + kept;
            qint64 got = 0;
            if (!onStream) {
                const qint64 blockStart = file.pos();
                got = std::max<qint64>(file.read(fresh, want), 0);
                if (!bytesAreCharacters(fresh, got)) {
                    // From here the stream decides what the characters are.
                    file.close();
                    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                        result.status = SearchStatus::NotOpened;
                        return result;
                    }
                    stream.setDevice(&file);
                    // A load finds plain ASCII first and stops looking for a
                    // byte-order mark; one that starts on the stream looks.
                    stream.setAutoDetectUnicode(firstBlock);
                    stream.seek(blockStart);
                    onStream = true;
                }
            }
            if (onStream) {
                const QString chars = stream.read(want);
                got = chars.size();
                narrowCharacters(chars, fresh);
            }
            firstBlock = false;
            if (got == 0)
                break;
            matcher.scan(buffer.get(), kept + got, done - kept, add);
            done += got;
            kept = std::min(keep, kept + got);
            std::memmove(buffer.get(), fresh + got - kept, size_t(kept));
            if (progress && !progress(done)) {
                result.status = SearchStatus::Stopped;
                break;
            }
        }
        result.matches = gathered.finish();
    } catch (const std::bad_alloc &) {
        result.matches = MatchSet();
        result.status = SearchStatus::OutOfMemory;
    }
    return result;
}

std::vector<qint64> matchStartSamples(const MatchSet &matches, int patternLength, int bitsPerSample)
{
    std::vector<qint64> starts;
    starts.reserve(size_t(matches.count()));
    matches.forEach([&](qint64 offset) { starts.push_back(matchSamples(offset, patternLength, bitsPerSample).first); });
    return starts;
}
