/*
 * Opens a file, watches it for changes and swaps the sample snapshot that readers see. open()
 * publishes no samples: those come from openMapped() or, for a load run elsewhere, publish(), and
 * both go through setSource(). For a source that still needs indexing, a job leaves snapshots in a
 * mutex-guarded slot, and its signals make the session collect them. Opening, mapping or
 * publishing again drops a running job first.
 */
#include "session.h"
#include "decodedopen.h"
#include "indexpass.h"
#include "job.h"
#include "memorysamplesource.h"
#include "sampleload.h"
#include "textindexjob.h"

#include <QFileInfo>

namespace {

// Mapped files are always mapped: no size is small enough for memory.
constexpr qint64 alwaysMapped = -1;

SampleSnapshot noSamples(int bitsPerSample)
{
    return std::make_shared<const MemorySampleSource>(SampleVector(), bitsPerSample);
}

} // namespace

Session::Session(QObject *parent)
    : QObject(parent)
    , current(noSamples(1))
{
    changeTimer.setInterval(1000);
    connect(&changeTimer, &QTimer::timeout, this, &Session::checkForChange);
}

Session::~Session()
{
    // On the way out: the pass stops after its step, and its thread is
    // joined rather than left running past the session.
    delete indexJob;
}

bool Session::open(const QString &path)
{
    stopIndexing();
    changeTimer.stop();
    changed = false;
    filePath = path;
    // A failed open leaves no file: nothing of the last one is read again.
    if (!openSampleFile(openFile, path))
        return false;
    openedSize = openFile.size();
    openedTime = QFileInfo(path).lastModified();
    changeTimer.start();
    return true;
}

qint64 Session::fileSize() const
{
    return std::max<qint64>(openFile.size(), 0);
}

bool Session::readsIntoMemory() const
{
    return chain.isEmpty() && opensInMemory(fileSize(), mode, bits, start, threshold);
}

bool Session::openMapped()
{
    stopIndexing();
    OpenedSource opened = chain.isEmpty() ? openSampleSource(filePath, mode, bits, start, alwaysMapped)
                                          : openDecodedSource(filePath, mode, chain, bits, start);
    mapped = opened.source != nullptr;
    if (!opened.source) {
        setSource(noSamples(bits));
        return false;
    }
    setSource(opened.source);
    if (!opened.indexJob)
        return true;

    indexProgress = 0;
    // Owned by the job's callback as well as the session: a job dropped by stopIndexing() may
    // still write here after the session has let go.
    auto handOver = std::make_shared<Indexed>();
    indexed = handOver;
    indexJob = new Job(indexPassWork(std::shared_ptr<IndexPass>(std::move(opened.indexJob)),
                                     [handOver](const SampleSnapshot &source) {
                                         const std::lock_guard<std::mutex> lock(handOver->mutex);
                                         handOver->latest = source;
                                     }),
                       this);
    connect(indexJob, &Job::progressed, this, [this](qint64 done, qint64 total) {
        indexProgress = total > 0 ? int(done * 100 / total) : 0;
        takeIndexed();
        emit indexProgressed(indexProgress);
    });
    connect(indexJob, &Job::finished, this, [this] {
        // Collects a snapshot left after the last progress signal, before the slot is dropped
        // below.
        takeIndexed();
        // The job is the sender of this signal, so its deletion waits for the event loop.
        indexJob->deleteLater();
        indexJob = nullptr;
        indexed.reset();
        indexProgress = 100;
        emit indexFinished();
    });
    indexJob->start();
    return true;
}

void Session::takeIndexed()
{
    if (!indexed)
        return;
    SampleSnapshot latest;
    {
        const std::lock_guard<std::mutex> lock(indexed->mutex);
        // Moving empties the slot, so a second call without a new step emits no sourceChanged().
        // Steps that came between two calls are skipped; the newest one wins.
        latest = std::move(indexed->latest);
    }
    if (latest)
        setSource(std::move(latest));
}

void Session::publish(SampleSnapshot samples)
{
    // Comes first, or a later step of the old job would replace these samples.
    stopIndexing();
    mapped = false;
    setSource(std::move(samples));
}

void Session::setSource(SampleSnapshot samples)
{
    current = samples ? std::move(samples) : noSamples(bits);
    emit sourceChanged();
}

void Session::stopIndexing()
{
    if (!indexJob)
        return;
    // Its thread keeps the pass and the mapping; the window goes on.
    indexJob->disconnect(this);
    // Without a parent the job is not deleted along with the session.
    indexJob->setParent(nullptr);
    indexJob->cancelAndForget();
    indexJob = nullptr;
    indexed.reset();
    indexProgress = 100;
}

bool Session::checkForChange()
{
    if (changed || !openFile.isOpen())
        return changed;
    const QFileInfo info(filePath);
    // The size comes from the open file, the time from whatever now bears its name. A name that is
    // gone is no change by itself. Once set, the flag stays until the next open().
    changed = openFile.size() != openedSize || (info.exists() && info.lastModified() != openedTime);
    if (changed) {
        changeTimer.stop();
        emit fileChanged();
    }
    return changed;
}
