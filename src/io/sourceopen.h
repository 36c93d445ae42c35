#ifndef VARNEL_SOURCEOPEN_H
#define VARNEL_SOURCEOPEN_H

#include "inputmode.h"
#include "sampleload.h"
#include "samplesource.h"

#include <QString>
#include <QtGlobal>

#include <memory>

class IndexPass;

// Files up to this many bytes are read into memory by default: a load of
// that size takes well under a second and its samples (a byte each, eight
// a byte of a binary file at "Bit:" 1) stay a modest amount of memory.
// Larger files are mapped and read where they are.
constexpr qint64 defaultMemoryThreshold = qint64(64) << 20;

// True when a file of `fileSize` bytes is read into memory: at most
// `memoryThreshold` bytes, and no more samples than one load holds.
bool opensInMemory(qint64 fileSize, InputMode mode, int bitsPerSample, qint64 startSample, qint64 memoryThreshold);

struct OpenedSource
{
    LoadStatus status = LoadStatus::NotOpened;
    SampleSnapshot source;
    // A mapped text file's index pass, to run on a worker; it publishes the
    // sources that follow `source`. Null when there is nothing to index.
    std::unique_ptr<IndexPass> indexJob;
    bool mapped = false;
    qint64 fileSize = 0;
};

// Opens `path` as samples without a window: read into memory (the whole
// load, as today) when opensInMemory() says so, else mapped. A mapped text
// file (text or text-01) comes with its first megabytes indexed, so the first screenful is
// ready; the rest follows from the index job.
OpenedSource openSampleSource(const QString &path, InputMode mode, int bitsPerSample, qint64 startSample,
                              qint64 memoryThreshold = defaultMemoryThreshold);

#endif // VARNEL_SOURCEOPEN_H
