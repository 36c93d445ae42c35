/*
 * Drives an index pass one step at a time, handing on a snapshot after each step, either for a
 * direct caller or as the work of a job.
 */
#include "indexpass.h"

bool IndexPass::run(const Publish &publish, const std::atomic<bool> *cancel)
{
    bool more = !isComplete();
    while (more) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        more = step(runStep());
        // A stop after the final step still reports completion, because the pass itself is asked
        // rather than the callback.
        if (publish && !publish(snapshot(), unitsDone(), unitsTotal()))
            return isComplete();
    }
    return isComplete();
}

Job::Work indexPassWork(std::shared_ptr<IndexPass> pass, std::function<void(const SampleSnapshot &)> publish)
{
    return [pass = std::move(pass), publish = std::move(publish)](JobControl &control) {
        pass->run([&](const SampleSnapshot &source, qint64 done, qint64 total) {
            // Published before the progress, so the owner finds the new
            // source when the progress reaches it.
            if (publish)
                publish(source);
            control.setProgress(done, total);
            return !control.isCancelled();
        });
    };
}
