#include "patternsearch.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VARNEL_PLANES_SSE2 1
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

} // namespace

PatternMatcher::PatternMatcher(const QByteArray &bits)
{
    pattern.reserve(size_t(bits.size()));
    for (const char c : bits)
        pattern.push_back(c == '1');
}

void PatternMatcher::scan(const char *text, qint64 size, qint64 base, const std::function<void(qint64)> &found) const
{
    const qint64 m = length();
    if (m == 0 || size < m)
        return;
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
    makePlanes(text, size, ones.data(), zeros.data());

    const qint64 lastStart = size - m;
    const qint64 positionWords = lastStart / 64 + 1;
    for (qint64 w = 0; w < positionWords; ++w) {
        std::uint64_t alive = ~std::uint64_t(0);
        for (qint64 j = 0; j < m && alive; ++j) {
            const std::uint64_t *plane = pattern[size_t(j)] ? ones.data() : zeros.data();
            const qint64 q = w + (j >> 6);
            const int s = int(j & 63);
            const std::uint64_t shifted = s ? (plane[q] >> s) | (plane[q + 1] << (64 - s)) : plane[q];
            alive &= shifted;
        }
        while (alive) {
            const qint64 p = w * 64 + qint64(qCountTrailingZeroBits(quint64(alive)));
            if (p > lastStart)
                break;
            found(base + p);
            alive &= alive - 1;
        }
    }
}

namespace {

// Bytes read at a time. A multiple of the text stream's 16 KiB pieces, so
// that the stream can take over at any block start and cut the rest of the
// text exactly as a load does.
constexpr qint64 blockSize = qint64(1) << 20;

// No byte that text mode drops (carriage return) or that may start a
// multi-byte character: then each byte is one character.
bool bytesAreCharacters(const char *bytes, qint64 size)
{
    // No early exit: the loop then vectorises.
    bool other = false;
    for (qint64 i = 0; i < size; ++i) {
        const auto b = uchar(bytes[i]);
        other |= (b >= 0x80) | (b == '\r');
    }
    return !other;
}

// Characters as the matcher sees them: any other character never matches.
void narrowCharacters(const QString &chars, char *out)
{
    const QChar *in = chars.constData();
    for (int i = 0; i < chars.size(); ++i) {
        const ushort c = in[i].unicode();
        out[i] = (c == '0' || c == '1') ? char(c) : 'x';
    }
}

} // namespace

SearchResult searchFile(const SearchInput &input, const QByteArray &pattern, const SearchProgress &progress)
{
    SearchResult result;
    const qint64 total = input.sampleCount * input.bitsPerSample;
    try {
        result.matches = MatchSet(total);
        QFile file(input.path);
        // Not a pipe or a device: a pipe would block the search until a writer came.
        if (!QFileInfo(input.path).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            result.status = SearchStatus::NotOpened;
            return result;
        }
        const qint64 startByte = input.startSample * input.bitsPerSample;
        if (!file.seek(startByte)) {
            result.status = SearchStatus::NotOpened;
            return result;
        }
        const PatternMatcher matcher(pattern);
        const qint64 keep = matcher.length() - 1;
        // The last keep characters of a block start the next one's text, so
        // that matches across the block boundary are found.
        std::unique_ptr<char[]> buffer(new char[size_t(blockSize + keep)]);
        qint64 kept = 0;
        qint64 done = 0; // characters searched, the kept ones among them
        QTextStream stream;
        bool onStream = false;
        bool firstBlock = true;
        const auto add = [&result](qint64 offset) { result.matches.add(offset); };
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
        result.matches.finish();
    } catch (const std::bad_alloc &) {
        result.matches = MatchSet();
        result.status = SearchStatus::OutOfMemory;
    }
    return result;
}
