#ifndef VARNEL_LOADJOB_H
#define VARNEL_LOADJOB_H

#include "inputmode.h"
#include "job.h"
#include "sampleload.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// What reads a load's samples: readSamples, or in tests a stand-in that
// fails.
using LoadReader = std::function<decltype(readSamples)>;

// One load read as a Job, so the window that started it keeps answering. The thread alone touches the file and the
// output until it has ended; the owner learns about it through `notify`, called on the thread, and reads the output
// only after wait().
class LoadJob
{
public:
    struct Request
    {
        QFile *file = nullptr;
        int bitsPerSample = 1;
        qint64 startSample = 0;
        quint8 *out = nullptr;
        qint64 count = 0;
        // After every chunk the thread waits for proceed() (or abort()), so
        // the owner sees each chunk and an abort lands on a known one.
        bool stepwise = false;
        CharacterIndex *index = nullptr;
        InputMode mode = InputMode::Text;
        LoadReader read = readSamples;
    };

    LoadJob(const Request &request, std::function<void()> notify);
    ~LoadJob();
    LoadJob(const LoadJob &) = delete;
    LoadJob &operator=(const LoadJob &) = delete;

    // Stops after the chunk being read.
    void abort();
    // Lets a stepwise load read its next chunk.
    void proceed();
    // Waits for the thread to end.
    void wait();

    // Samples read so far, in whole chunks.
    qint64 loaded() const { return loadedCount.load(std::memory_order_relaxed); }
    bool isFinished() const { return finished.load(std::memory_order_acquire); }
    // True while a stepwise load waits for proceed().
    bool isWaiting() const { return waiting.load(std::memory_order_acquire); }
    // Why the reading failed (an exception, caught on the thread), or empty;
    // read it once isFinished().
    QString failure() const { return failureText; }

private:
    void run();
    bool afterChunk(qint64 done);

    const Request request;
    const std::function<void()> notify;
    std::atomic<qint64> loadedCount{0};
    std::atomic<bool> finished{false};
    QString failureText; // written by the thread before `finished`
    std::atomic<bool> waiting{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool stopRequested = false; // under mutex
    bool mayProceed = false;    // under mutex
    // Last: its thread uses the members above.
    Job job;
};

#endif // VARNEL_LOADJOB_H
