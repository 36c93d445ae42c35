#ifndef VARNEL_JOB_H
#define VARNEL_JOB_H

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <thread>

// What a job's work sees of its job: whether to stop, and how far it got.
class JobControl
{
public:
    bool isCancelled() const { return cancelled.load(std::memory_order_relaxed); }
    // `done` of `total` units (bytes, samples, rows: the work's own).
    void setProgress(qint64 done, qint64 total)
    {
        doneUnits.store(done, std::memory_order_relaxed);
        totalUnits.store(total, std::memory_order_relaxed);
    }

private:
    friend class Job;
    std::atomic<bool> cancelled{false};
    std::atomic<qint64> doneUnits{0};
    std::atomic<qint64> totalUnits{0};
};

// One piece of long work on a thread of its own: the one way the program
// runs anything that could make the window wait. Progress and the end are
// reported on the owner's thread; an exception the work throws is caught
// and reported as the job's failure; cancel() never waits.
//
// The work must read only what it was given (shared immutable snapshots and
// its own copies), since the owner goes on meanwhile.
class Job : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<void(JobControl &control)>;

    explicit Job(Work work, QObject *parent = nullptr);
    // Cancels the work and waits for its thread: an owner that must not
    // wait calls cancelAndForget() instead.
    ~Job() override;
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    void start();
    // Asks the work to stop; returns at once. finished() still follows.
    void cancel();
    // Cancels, reports nothing more, and deletes the job once its work has
    // ended: for work the owner no longer wants, without waiting for it.
    void cancelAndForget();
    // Blocks until the work has ended (tests, and owners on their way out).
    void wait();

    bool isRunning() const { return started && !ended.load(std::memory_order_acquire); }
    bool isFinished() const { return ended.load(std::memory_order_acquire); }
    bool isCancelled() const { return control.isCancelled(); }
    qint64 done() const { return control.doneUnits.load(std::memory_order_relaxed); }
    qint64 total() const { return control.totalUnits.load(std::memory_order_relaxed); }
    // 0 to 100, from done() and total().
    int percent() const;
    // Why the work failed, in a few words; empty when it returned. Valid
    // once finished.
    QString failure() const { return failureText; }

    // How often progressed() is emitted while the work runs.
    void setProgressInterval(int milliseconds) { progressTimer.setInterval(milliseconds); }

signals:
    void progressed(qint64 done, qint64 total);
    // The work ended: returned, failed or cancelled.
    void finished();

private:
    void run();
    void end();

    const Work work;
    JobControl control;
    QString failureText; // written by the thread before `ended`
    std::atomic<bool> ended{false};
    bool started = false;
    bool forgotten = false;
    QTimer progressTimer;
    std::thread thread;
};

#endif // VARNEL_JOB_H
