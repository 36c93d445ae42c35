/*
 * Runs one load on a job's thread and lets the owner pace or stop it between chunks. The reader
 * calls afterChunk, which publishes the count and, in a stepwise load, sleeps until proceed() or
 * abort() wakes it.
 */
#include "loadjob.h"
#include "pageprefaulter.h"
#include "sampleload.h"
#include "workfailure.h"

LoadJob::LoadJob(const Request &request, std::function<void()> notify)
    : request(request)
    , notify(std::move(notify))
    , job([this](JobControl &) { run(); })
{
    job.start();
}

LoadJob::~LoadJob()
{
    // The abort comes first, since a stepwise load waiting for proceed() would otherwise never
    // end.
    abort();
    wait();
}

void LoadJob::abort()
{
    const std::lock_guard<std::mutex> lock(mutex);
    stopRequested = true;
    job.cancel();
    wake.notify_all();
}

void LoadJob::proceed()
{
    const std::lock_guard<std::mutex> lock(mutex);
    mayProceed = true;
    wake.notify_all();
}

void LoadJob::wait()
{
    job.wait();
}

bool LoadJob::afterChunk(qint64 done)
{
    loadedCount.store(done, std::memory_order_relaxed);
    std::unique_lock<std::mutex> lock(mutex);
    if (stopRequested)
        return false;
    if (!request.stepwise || done >= request.count)
        return true;
    // Cleared before the owner is told, so a proceed() made during notify() is kept and the wait
    // below returns at once. The lock is dropped for the call because proceed() and abort() take
    // the same mutex.
    mayProceed = false;
    waiting.store(true, std::memory_order_release);
    lock.unlock();
    notify();
    lock.lock();
    wake.wait(lock, [this] { return mayProceed || stopRequested; });
    waiting.store(false, std::memory_order_release);
    return !stopRequested;
}

void LoadJob::run()
{
    // A failure keeps the whole chunks read before it, as an abort does. It
    // is caught here, not by the job: the owner learns of it through
    // `notify`, on this thread.
    failureText = runCatching([this] {
        const PagePrefaulter prefaulter(request.out, request.count, loadedCount);
        const qint64 done = request.read(
            *request.file, request.bitsPerSample, request.startSample, request.out, request.count,
            [this](qint64 n) { return afterChunk(n); }, request.index, request.mode);
        loadedCount.store(done, std::memory_order_relaxed);
    });
    // The release store makes failureText visible to whoever sees isFinished() return true.
    finished.store(true, std::memory_order_release);
    notify();
}
