#ifndef VARNEL_SEARCHRUNNER_H
#define VARNEL_SEARCHRUNNER_H

#include "patternsearch.h"

#include <QObject>

#include <atomic>
#include <memory>

class QThread;

// Runs one pattern search at a time on a thread of its own. Progress and
// the result arrive through signals on the owner's thread; a search that
// was stopped or replaced reports nothing more.
class SearchRunner : public QObject
{
    Q_OBJECT

public:
    explicit SearchRunner(QObject *parent = nullptr);
    ~SearchRunner() override;

    // Stops any search under way and starts this one.
    void start(const SearchInput &input, const QByteArray &pattern);
    // Cancels the search under way and waits for its thread.
    void stop();
    bool isRunning() const { return worker != nullptr; }

    // Of the last finished search.
    std::shared_ptr<const MatchSet> matches() const { return lastMatches; }
    SearchStatus status() const { return lastStatus; }

signals:
    void progressChanged(int percent);
    void finished();

private:
    std::unique_ptr<QThread> worker;
    std::atomic<bool> cancel{false};
    int generation = 0; // read and written on the owner's thread only
    std::shared_ptr<const MatchSet> lastMatches;
    SearchStatus lastStatus = SearchStatus::Complete;
};

#endif // VARNEL_SEARCHRUNNER_H
