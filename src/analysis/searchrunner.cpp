#include "searchrunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <exception>
#include <new>

SearchRunner::SearchRunner(QObject *parent)
    : QObject(parent)
    , search(searchFile)
{}

SearchRunner::~SearchRunner()
{
    stop();
    // Their results can no longer be wanted; each stops at its next check.
    for (auto &[id, thread] : ending)
        thread->wait();
}

void SearchRunner::setSearchFunction(SearchFunction function)
{
    search = std::move(function);
}

void SearchRunner::stop()
{
    // Whatever the old thread queued for this object is now stale.
    ++generation;
    if (!worker)
        return;
    *cancel = true;
    // Joined once its finished() arrives: the GUI thread must not wait
    // for a search that may be deep in a read.
    ending.emplace(generation - 1, std::move(worker));
    cancel.reset();
}

void SearchRunner::reap(int id)
{
    const auto it = ending.find(id);
    if (it == ending.end())
        return;
    it->second->wait();
    ending.erase(it);
}

void SearchRunner::start(const SearchInput &input, const QByteArray &pattern)
{
    stop();
    cancel = std::make_shared<std::atomic<bool>>(false);
    const int id = generation;
    const qint64 total = input.sampleCount * input.bitsPerSample;
    worker.reset(QThread::create([this, input, pattern, id, total, function = search, stopFlag = cancel] {
        QElapsedTimer sinceReport;
        sinceReport.start();
        const auto progress = [&](qint64 done) {
            if (sinceReport.elapsed() >= 100) {
                sinceReport.restart();
                const int percent = total > 0 ? int(done * 100 / total) : 100;
                QMetaObject::invokeMethod(
                    this,
                    [this, id, percent] {
                        if (id == generation)
                            emit progressChanged(percent);
                    },
                    Qt::QueuedConnection);
            }
            return !stopFlag->load();
        };
        std::shared_ptr<const MatchSet> matches;
        SearchStatus status = SearchStatus::Complete;
        QString failure;
        // Nothing may escape a thread's function: it would end the program.
        try {
            SearchResult result = function(input, pattern, progress);
            matches = std::make_shared<const MatchSet>(std::move(result.matches));
            status = result.status;
        } catch (const std::bad_alloc &) {
            status = SearchStatus::OutOfMemory;
        } catch (const std::exception &e) {
            status = SearchStatus::Failed;
            failure = QString::fromLocal8Bit(e.what());
        } catch (...) {
            status = SearchStatus::Failed;
            failure = QCoreApplication::translate("MainWindow", "an unknown error");
        }
        if (!matches)
            matches = std::make_shared<const MatchSet>();
        QMetaObject::invokeMethod(
            this,
            [this, id, matches, status, failure] {
                if (id != generation)
                    return;
                // Its last act was to queue this.
                worker->wait();
                worker.reset();
                cancel.reset();
                lastMatches = matches;
                lastStatus = status;
                lastFailure = failure;
                emit finished();
            },
            Qt::QueuedConnection);
    }));
    connect(worker.get(), &QThread::finished, this, [this, id] { reap(id); });
    worker->start();
}
