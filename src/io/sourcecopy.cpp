/*
 * Turns a range of samples into text for a copy. copySamples() clips the range and checks its
 * size, then takes the characters from a mapped text source or has spelledBits() write out the
 * bits in batches. A text shorter than the computed size marks the result as Incomplete.
 */
#include "sourcecopy.h"
#include "bitspelling.h"
#include "mappedtextsource.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Samples spelled at a time.
constexpr qint64 spellBatch = qint64(1) << 16;

QString spelledBits(const SampleSource &source, qint64 first, qint64 count)
{
    const int bits = source.bitsPerSample();
    QString text(int(count * bits), Qt::Uninitialized);
    QChar *out = text.data();
    std::vector<quint8> values(size_t(std::min(count, spellBatch)));
    qint64 done = 0;
    while (done < count) {
        const qint64 got = source.read(first + done, std::min(count - done, spellBatch), values.data());
        for (qint64 i = 0; i < got; ++i)
            out = spellBits(values[size_t(i)], bits, out);
        done += got;
        if (got == 0)
            break;
    }
    // The string was allocated uninitialised, so what was not read must be cut off: 6 of 10
    // samples at 8 bits keep 48 characters.
    text.truncate(int(done * bits));
    return text;
}

} // namespace

SourceCopy copySamples(const SampleSource &source, qint64 first, qint64 count, qint64 limit)
{
    SourceCopy copy;
    const int bits = source.bitsPerSample();
    first = std::max<qint64>(first, 0);
    count = std::clamp<qint64>(count, 0, std::max<qint64>(source.sampleCount() - first, 0));
    copy.size = count * bits;
    if (copy.size > std::min(limit, largestCopy)) {
        copy.result = SourceCopy::Result::TooLarge;
        return copy;
    }
    try {
        if (const auto *text = dynamic_cast<const MappedTextSource *>(&source))
            copy.text = text->characters(first * bits, copy.size);
        else
            copy.text = spelledBits(source, first, count);
    } catch (const std::bad_alloc &) {
        // Running out of memory leaves an empty text, which the size check below turns into
        // Incomplete.
        copy.text.clear();
    }
    if (copy.text.size() < copy.size)
        copy.result = SourceCopy::Result::Incomplete;
    return copy;
}
