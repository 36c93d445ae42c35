#ifndef VARNEL_SEARCHRUNNER_H
#define VARNEL_SEARCHRUNNER_H

#include "patternsearch.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Job;

// What a search runs: searchFile, or a stand-in given by a test.
using SearchFunction = std::function<SearchResult(const SearchInput &input, const QByteArray &pattern,
                                                  const SearchProgress &progress, int errors)>;

// Runs one pattern search at a time as a Job. Progress and the result
// arrive through signals on the owner's thread; a search that was stopped
// or replaced reports nothing more. Stopping never waits: the old search is
// told to stop and ends on its own thread, which is joined once it has
// ended (or when the runner goes).
class SearchRunner : public QObject
{
    Q_OBJECT

public:
    explicit SearchRunner(QObject *parent = nullptr);
    ~SearchRunner() override;

    // Stops any search under way and starts this one, for matches that
    // differ from `pattern` in at most `errors` characters.
    void start(const SearchInput &input, const QByteArray &pattern, int errors = 0);
    // Cancels the search under way and returns at once.
    void stop();
    bool isRunning() const { return job != nullptr; }
    // Searches stopped that have not ended yet.
    int endingCount() const;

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
    SearchFunction search;
    Job *job = nullptr; // the search under way, a child of this runner
    // Stopped searches delete themselves once ended; until then they are
    // children too, so the runner's end waits for them.
    std::vector<QPointer<Job>> ending;
    std::shared_ptr<const MatchSet> lastMatches;
    SearchStatus lastStatus = SearchStatus::Complete;
    QString lastFailure;
};

#endif // VARNEL_SEARCHRUNNER_H
