/*
 * Hands out ranges of a fixed in-memory buffer, one byte a sample; a range reaching past the end
 * is cut short, an invalid one gives 0.
 */
#include "memorysamplesource.h"

#include <algorithm>
#include <cstring>

MemorySampleSource::MemorySampleSource(SampleVector samples, int bitsPerSample)
    : samples(std::move(samples))
    , bits(bitsPerSample)
{}

qint64 MemorySampleSource::read(qint64 first, qint64 count, quint8 *out) const
{
    const qint64 size = samples.size();
    if (first < 0 || first >= size || count <= 0)
        return 0;
    const qint64 n = std::min(count, size - first);
    std::memcpy(out, samples.constData() + first, size_t(n));
    return n;
}
