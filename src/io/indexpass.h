#ifndef VARNEL_INDEXPASS_H
#define VARNEL_INDEXPASS_H

#include "job.h"
#include "samplesource.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <memory>

// A background pass that learns where a source's samples lie and publishes
// a new immutable source after each step, each with more ready samples; the
// last one is exact. Widget-free: whatever job runner the caller has calls
// run() on a thread of its own.
class IndexPass
{
public:
    virtual ~IndexPass() = default;

    // Takes the pass at most `units` further; false once it is complete (or
    // the input can no longer be read).
    virtual bool step(qint64 units) = 0;
    virtual bool isComplete() const = 0;
    // A source for what the pass knows now.
    virtual SampleSnapshot snapshot() const = 0;
    // How far the pass got, of how far it goes, in its own units (bytes of
    // a file, bits of a decoded input).
    virtual qint64 unitsDone() const = 0;
    virtual qint64 unitsTotal() const = 0;

    // Called after each step with the new source and the units done and in
    // all; false stops the pass.
    using Publish = std::function<bool(const SampleSnapshot &source, qint64 done, qint64 total)>;
    // Steps to the end, publishing after each step, unless `cancel` is set
    // or `publish` says stop. Returns true when the pass completed.
    bool run(const Publish &publish, const std::atomic<bool> *cancel = nullptr);

    // Units one step of run() takes.
    virtual qint64 runStep() const = 0;
};

// The work of a Job that runs `pass` to its end (or to where it must wait
// for its input): progress in the pass's units, cancel between steps, and
// each new source handed to `publish` on the job's thread (the owner posts
// it to its own).
Job::Work indexPassWork(std::shared_ptr<IndexPass> pass, std::function<void(const SampleSnapshot &)> publish);

#endif // VARNEL_INDEXPASS_H
