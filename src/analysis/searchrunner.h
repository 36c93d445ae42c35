#ifndef VARNEL_SEARCHRUNNER_H
#define VARNEL_SEARCHRUNNER_H

#include "patternsearch.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>

class QThread;

// What a search runs: searchFile, or a stand-in given by a test.
using SearchFunction =
    std::function<SearchResult(const SearchInput &input, const QByteArray &pattern, const SearchProgress &progress)>;

// Runs one pattern search at a time on a thread of its own. Progress and
// the result arrive through signals on the owner's thread; a search that
// was stopped or replaced reports nothing more. Stopping never waits: the
// old search is told to stop and ends on its own thread, which is joined
// once it has ended (or when the runner goes).
class SearchRunner : public QObject
{
    Q_OBJECT

public:
    explicit SearchRunner(QObject *parent = nullptr);
    ~SearchRunner() override;

    // Stops any search under way and starts this one.
    void start(const SearchInput &input, const QByteArray &pattern);
    // Cancels the search under way and returns at once.
    void stop();
    bool isRunning() const { return worker != nullptr; }
    // Searches stopped that have not ended yet.
    int endingCount() const { return int(ending.size()); }

    void setSearchFunction(SearchFunction function);

    // Of the last finished search; failure() says what went wrong when
    // its status is Failed.
    std::shared_ptr<const MatchSet> matches() const { return lastMatches; }
    SearchStatus status() const { return lastStatus; }
    QString failure() const { return lastFailure; }

signals:
    void progressChanged(int percent);
    void finished();

private:
    void reap(int id);

    SearchFunction search;
    std::unique_ptr<QThread> worker;
    std::shared_ptr<std::atomic<bool>> cancel; // of the search under way
    std::map<int, std::unique_ptr<QThread>> ending;
    int generation = 0; // read and written on the owner's thread only
    std::shared_ptr<const MatchSet> lastMatches;
    SearchStatus lastStatus = SearchStatus::Complete;
    QString lastFailure;
};

#endif // VARNEL_SEARCHRUNNER_H
