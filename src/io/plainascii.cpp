#include "plainascii.h"

#include <QString>
#include <QTextCodec>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::uint64_t highBits = 0x8080808080808080ULL;
constexpr std::uint64_t lowSeven = 0x7f7f7f7f7f7f7f7fULL;
constexpr std::uint64_t returns = 0x0d0d0d0d0d0d0d0dULL;

std::uint64_t loadWord(const char *bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The high bit of each byte of `word` that is a carriage return, exactly
// (no borrow from one byte reaches the next).
std::uint64_t returnBytes(std::uint64_t word)
{
    const std::uint64_t x = word ^ returns;
    return ~(((x & lowSeven) + lowSeven) | x | lowSeven);
}

bool isSingleByteAsciiCodec(int mib)
{
    return mib == 3                         // US-ASCII
           || mib == 106                    // UTF-8
           || (mib >= 4 && mib <= 13)       // ISO-8859-1 to -10
           || (mib >= 109 && mib <= 112)    // ISO-8859-13 to -16
           || (mib >= 2250 && mib <= 2258); // windows-1250 to -1258
}

} // namespace

bool mapsAsciiToItself(const QTextCodec *codec)
{
    if (!codec || !isSingleByteAsciiCodec(codec->mibEnum()))
        return false;
    char ascii[128];
    for (int i = 0; i < 128; ++i)
        ascii[i] = char(i);
    return codec->toUnicode(ascii, 128) == QString::fromLatin1(ascii, 128);
}

qint64 plainAsciiPrefix(const char *bytes, qint64 size)
{
    qint64 i = 0;
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t word = loadWord(bytes + i);
        if ((word & highBits) || returnBytes(word))
            break;
    }
    for (; i < size; ++i) {
        if (uchar(bytes[i]) >= 0x80 || bytes[i] == '\r')
            return i;
    }
    return size;
}

AsciiCount countAsciiReturns(const char *bytes, qint64 size)
{
    std::uint64_t high = 0;
    qint64 count = 0;
    qint64 i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time: the index pass runs at memory speed.
    // Each lane counts its returns in a byte (a match is -1, subtracted),
    // summed up before 255 blocks can overflow it.
    const __m128i returnBytes16 = _mm_set1_epi8('\r');
    __m128i high16 = _mm_setzero_si128();
    while (i + 16 <= size) {
        __m128i lanes = _mm_setzero_si128();
        const qint64 stop = std::min(size - 15, i + 255 * 16);
        for (; i < stop; i += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
            high16 = _mm_or_si128(high16, block);
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, returnBytes16));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
    if (_mm_movemask_epi8(high16) != 0)
        high = highBits;
#endif
    for (; i + 8 <= size; i += 8) {
        const std::uint64_t word = loadWord(bytes + i);
        high |= word;
        count += qint64(((returnBytes(word) >> 7) * 0x0101010101010101ULL) >> 56);
    }
    for (; i < size; ++i) {
        high |= uchar(bytes[i]);
        count += bytes[i] == '\r';
    }
    AsciiCount result;
    result.ascii = !(high & highBits) && !(high & 0x80);
    result.returns = count;
    return result;
}

QTextCodec *textFileCodec(const QByteArray &head)
{
    return QTextCodec::codecForUtfText(head, QTextCodec::codecForLocale());
}
