#include "searchrunner.h"

#include <QElapsedTimer>
#include <QThread>

SearchRunner::SearchRunner(QObject *parent)
    : QObject(parent)
{}

SearchRunner::~SearchRunner()
{
    stop();
}

void SearchRunner::stop()
{
    // Whatever the old thread queued for this object is now stale.
    ++generation;
    if (!worker)
        return;
    cancel = true;
    worker->wait();
    worker.reset();
}

void SearchRunner::start(const SearchInput &input, const QByteArray &pattern)
{
    stop();
    cancel = false;
    const int id = generation;
    const qint64 total = input.sampleCount * input.bitsPerSample;
    worker.reset(QThread::create([this, input, pattern, id, total] {
        QElapsedTimer sinceReport;
        sinceReport.start();
        SearchResult result = searchFile(input, pattern, [&](qint64 done) {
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
            return !cancel.load();
        });
        auto matches = std::make_shared<const MatchSet>(std::move(result.matches));
        const SearchStatus status = result.status;
        QMetaObject::invokeMethod(
            this,
            [this, id, matches, status] {
                if (id != generation)
                    return;
                worker->wait();
                worker.reset();
                lastMatches = matches;
                lastStatus = status;
                emit finished();
            },
            Qt::QueuedConnection);
    }));
    worker->start();
}
