/*
 * Opens a sample file in one of two ways and fills an OpenedSource. Files that pass
 * opensInMemory() are loaded whole; others are mapped, and in the two text modes an index pass is
 * run far enough for a first snapshot. A null source with a status other than Loaded means that
 * opening failed.
 */
#include "sourceopen.h"
#include "bittextindexjob.h"
#include "mappedbytesource.h"
#include "mappedfile.h"
#include "memorysamplesource.h"
#include "textindexjob.h"

#include <QFileInfo>

namespace {

// Indexed while the file opens: more than a screenful of the densest view.
constexpr qint64 openingScan = qint64(4) << 20;

} // namespace

bool opensInMemory(qint64 fileSize, InputMode mode, int bitsPerSample, qint64 startSample, qint64 memoryThreshold)
{
    return fileSize <= memoryThreshold && !planLoad(fileSize, bitsPerSample, startSample, mode).capped;
}

OpenedSource openSampleSource(const QString &path, InputMode mode, int bitsPerSample, qint64 startSample,
                              qint64 memoryThreshold)
{
    OpenedSource opened;
    const QFileInfo info(path);
    if (!info.isFile())
        return opened;
    opened.fileSize = info.size();
    if (opensInMemory(opened.fileSize, mode, bitsPerSample, startSample, memoryThreshold)) {
        SampleVector samples;
        opened.status = loadSampleFile(path, bitsPerSample, startSample, samples, nullptr, mode);
        if (opened.status == LoadStatus::Loaded)
            opened.source = std::make_shared<const MemorySampleSource>(std::move(samples), bitsPerSample);
        return opened;
    }
    auto file = std::make_shared<const MappedFile>(path);
    if (!file->isOpen())
        return opened;
    opened.status = LoadStatus::Loaded;
    opened.mapped = true;
    // The mapping's own size replaces the one from QFileInfo, as the file may have changed in
    // between.
    opened.fileSize = file->size();
    std::unique_ptr<IndexPass> job;
    if (mode == InputMode::Text)
        job = std::make_unique<TextIndexJob>(std::move(file), bitsPerSample, startSample);
    else if (mode == InputMode::TextBitsOnly)
        job = std::make_unique<BitTextIndexJob>(std::move(file), bitsPerSample, startSample);
    // The other modes need no index, and file has not been moved from on this path.
    if (!job) {
        opened.source = std::make_shared<const MappedByteSource>(std::move(file), mode, bitsPerSample, startSample);
        return opened;
    }
    // A text step ends where plain bytes end, so take as many as the scan needs.
    while (job->unitsDone() < openingScan && job->step(openingScan - job->unitsDone())) {
    }
    // The snapshot is taken before the job is moved out. A pass that already reached its end is
    // dropped here, so a null indexJob means that no further source follows.
    opened.source = job->snapshot();
    if (!job->isComplete())
        opened.indexJob = std::move(job);
    return opened;
}
