#ifndef VARNEL_FINDCONTROLLER_H
#define VARNEL_FINDCONTROLLER_H

#include "patternsearch.h"
#include "searchrunner.h"

#include <QObject>

#include <memory>

class DPhoto;
class FindBar;

// Searches the loaded samples for the find bar's pattern, marks the
// matches in the view and moves the view's cursor from match to match.
class FindController : public QObject
{
    Q_OBJECT

public:
    FindController(FindBar *findBar, DPhoto *bitView, QObject *parent = nullptr);

    // Shows the bar with the focus in its field, the pattern selected.
    void open();
    // Hides the bar and takes the marks away; cursor and selection stay.
    void close();
    // Opens the bar and searches `pattern` with `errors` bits allowed, as
    // if typed there.
    void find(const QString &pattern, int errors);
    void findNext();
    void findPrevious();

    // What the view now holds, of a file of `fileSamples` samples; a
    // search for an open bar starts over.
    void setSource(const SearchInput &input, qint64 fileSamples);
    // The samples are about to change: stop and forget the matches.
    void stopSearch();

    bool isSearching() const { return runner.isRunning(); }
    std::shared_ptr<const MatchSet> matches() const { return found; }
    SearchRunner &searchRunner() { return runner; }
    // Of the matches(): the pattern's characters and the samples' bits.
    int patternLength() const { return pattern.size(); }
    int bitsPerSample() const { return source.bitsPerSample; }

signals:
    // matches() was replaced or dropped.
    void matchesChanged();

private:
    void patternEdited();
    void startSearch();
    void searchFinished();
    void step(int direction);
    void showMarks(bool on);
    // A match text, with what the search left out when the samples are
    // only part of the file.
    QString withPart(const QString &matchText) const;
    // A count, with how many of the matches differ from the pattern.
    QString withInexact(const QString &matchText) const;

    FindBar *bar;
    DPhoto *view;
    SearchRunner runner;
    SearchInput source;
    qint64 sourceFileSamples = 0;
    QByteArray pattern; // of the search under way or finished
    std::shared_ptr<const MatchSet> found;
    qint64 current = -1;  // index of the match gone to last, -1 after a new search
    int pendingSteps = 0; // Return pressed while the search ran
};

#endif // VARNEL_FINDCONTROLLER_H
