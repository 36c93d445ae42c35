#include "searchrunner.h"

#include "job.h"

#include <algorithm>
#include <new>

SearchRunner::SearchRunner(QObject *parent)
    : QObject(parent)
    , search(searchFile)
{}

SearchRunner::~SearchRunner()
{
    // The jobs are children: deleting them waits for their threads, and each
    // stops at its next check.
    stop();
}

void SearchRunner::setSearchFunction(SearchFunction function)
{
    search = std::move(function);
}

int SearchRunner::endingCount() const
{
    return int(std::count_if(ending.begin(), ending.end(), [](const QPointer<Job> &j) { return !j.isNull(); }));
}

void SearchRunner::stop()
{
    ending.erase(std::remove_if(ending.begin(), ending.end(), [](const QPointer<Job> &j) { return j.isNull(); }),
                 ending.end());
    if (!job)
        return;
    // The GUI thread must not wait for a search that may be deep in a read.
    ending.emplace_back(job);
    job->cancelAndForget();
    job = nullptr;
}

void SearchRunner::start(const SearchInput &input, const QByteArray &pattern, int errors)
{
    stop();
    struct Outcome
    {
        std::shared_ptr<const MatchSet> matches;
        SearchStatus status = SearchStatus::Complete;
    };
    const auto outcome = std::make_shared<Outcome>();
    const qint64 total = input.sampleCount * input.bitsPerSample;
    job = new Job(
        [input, pattern, errors, total, function = search, outcome](JobControl &control) {
            const auto progress = [&control, total](qint64 done) {
                control.setProgress(done, total);
                return !control.isCancelled();
            };
            // Running out of memory has a status of its own; any other
            // failure is the job's.
            try {
                SearchResult result = function(input, pattern, progress, errors);
                outcome->matches = std::make_shared<const MatchSet>(std::move(result.matches));
                outcome->status = result.status;
            } catch (const std::bad_alloc &) {
                outcome->status = SearchStatus::OutOfMemory;
            }
        },
        this);
    Job *const current = job;
    connect(current, &Job::progressed, this, [this, current] { emit progressChanged(current->percent()); });
    connect(current, &Job::finished, this, [this, current, outcome] {
        job = nullptr;
        current->deleteLater();
        lastMatches = outcome->matches ? outcome->matches : std::make_shared<const MatchSet>();
        lastFailure = current->failure();
        lastStatus = lastFailure.isEmpty() ? outcome->status : SearchStatus::Failed;
        emit finished();
    });
    job->start();
}
