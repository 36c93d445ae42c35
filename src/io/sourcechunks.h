#ifndef VARNEL_SOURCECHUNKS_H
#define VARNEL_SOURCECHUNKS_H

#include "samplesource.h"

#include <QtGlobal>

#include <vector>

// Reads a range of a source chunk after chunk into one buffer, for a search
// that loops over it with progress and cancel in between. Each chunk after
// the first starts `overlap` samples before the previous one ended, so any
// run of overlap + 1 samples lies whole in some chunk; a run that starts in
// that overlap did not fit the previous chunk, so none is seen twice.
class SourceChunks
{
public:
    // Samples [first, end) of `source`, cut at its end; chunks of
    // `chunkSamples` (more than `overlap`).
    SourceChunks(SampleSnapshot source, qint64 first, qint64 end, qint64 chunkSamples, qint64 overlap);

    // Reads the next chunk; false when there is none (the range is done, or
    // the rest is pending or gone).
    bool next();

    const quint8 *data() const { return buffer.data(); }
    // Samples in the chunk, and the source index of the first.
    qint64 size() const { return filled; }
    qint64 position() const { return start; }

    // How far the reading got, for progress: samples past `first` read.
    qint64 done() const { return start + filled - first; }
    qint64 total() const { return end - first; }
    // True when the range stopped at samples not ready yet (or no longer
    // readable) before its end.
    bool stoppedShort() const { return shortRead; }

private:
    const SampleSnapshot source;
    const qint64 first = 0;
    const qint64 end = 0;
    const qint64 overlap = 0;
    std::vector<quint8> buffer;
    qint64 start = 0;
    qint64 filled = 0;
    bool shortRead = false;
};

#endif // VARNEL_SOURCECHUNKS_H
