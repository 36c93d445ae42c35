/*
 * Runs work on its own thread and reports through signals. start() launches run(), which stores
 * any failure and queues end() to the object's thread; end() joins and emits finished(), or
 * deletes a forgotten job. Cancelling only sets a flag, so the work itself must check it.
 */
#include "job.h"

#include "workfailure.h"

#include <QMetaObject>

#include <algorithm>

Job::Job(Work work, QObject *parent)
    : QObject(parent)
    , work(std::move(work))
{
    progressTimer.setInterval(100);
    connect(&progressTimer, &QTimer::timeout, this, [this] { emit progressed(done(), total()); });
}

Job::~Job()
{
    // The join waits for the work to return, because it uses members of this object.
    control.cancelled.store(true, std::memory_order_relaxed);
    if (thread.joinable())
        thread.join();
}

void Job::start()
{
    if (started)
        return;
    started = true;
    progressTimer.start();
    thread = std::thread([this] { run(); });
}

void Job::run()
{
    const QString failed = runCatching([this] { work(control); });
    // Written before the release store, so a thread that sees ended through an acquire load also
    // sees the text.
    failureText = failed;
    ended.store(true, std::memory_order_release);
    // Queued to this object: a job deleted before it is delivered drops it.
    QMetaObject::invokeMethod(
        this, [this] { end(); }, Qt::QueuedConnection);
}

void Job::end()
{
    if (thread.joinable())
        thread.join();
    progressTimer.stop();
    if (forgotten) {
        deleteLater();
        return;
    }
    emit progressed(done(), total());
    emit finished();
}

void Job::cancel()
{
    control.cancelled.store(true, std::memory_order_relaxed);
}

void Job::cancelAndForget()
{
    cancel();
    forgotten = true;
    progressTimer.stop();
    // A job still running is deleted by end() instead.
    if (!started || isFinished())
        deleteLater();
}

void Job::wait()
{
    if (thread.joinable())
        thread.join();
}

int Job::percent() const
{
    const qint64 all = total();
    if (all <= 0)
        return isFinished() ? 100 : 0;
    return int(std::clamp<qint64>(done() * 100 / all, 0, 100));
}
