/*
 * Walks a sample range in overlapping chunks through one reused buffer. next() works out each
 * start from where the last chunk ended; a short read still delivers its samples, and the call
 * after it returns false.
 */
#include "sourcechunks.h"

#include <algorithm>

// Later members read this->source because the parameter has already been moved from.
SourceChunks::SourceChunks(SampleSnapshot source, qint64 first, qint64 end, qint64 chunkSamples, qint64 overlap)
    : source(std::move(source))
    , first(std::max<qint64>(first, 0))
    , end(std::max(this->first, std::min(end, this->source->sampleCount())))
    , overlap(std::max<qint64>(overlap, 0))
    , buffer(size_t(std::max(chunkSamples, this->overlap + 1)))
    , start(this->first)
{}

bool SourceChunks::next()
{
    const qint64 previousEnd = start + filled;
    if (previousEnd >= end || shortRead)
        return false;
    // With overlap 2, a chunk ending at 10 is followed by one from 8.
    const qint64 from = filled > 0 ? std::max(previousEnd - overlap, first) : first;
    const qint64 wanted = std::min(qint64(buffer.size()), end - from);
    const qint64 got = source->read(from, wanted, buffer.data());
    if (got < wanted)
        shortRead = true;
    // A chunk that adds nothing past the last one is no chunk.
    if (from + got <= previousEnd && filled > 0) {
        shortRead = true;
        return false;
    }
    start = from;
    filled = got;
    return got > 0;
}
