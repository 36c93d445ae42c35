/*
 * Turns match offsets, counted in characters, into runs of samples for the view to mark. The three
 * public walks differ only in the function that finds the next match; runsOf does the merging for
 * all of them. It relies on that function giving ascending offsets and -1 at the end.
 */
#include "matchmarks.h"
#include "patternsearch.h"

#include <algorithm>

MatchMarks::MatchMarks(std::shared_ptr<const MatchSet> matches, int patternLength, int bitsPerSample)
    : matches(std::move(matches))
    , patternLength(patternLength)
    , bits(bitsPerSample)
{}

// Runs are not clipped: the first may begin before `from` and the last may end after `to`.
template<typename Next>
void MatchMarks::runsOf(qint64 from, qint64 to, Next next, const std::function<void(qint64, qint64)> &visit) const
{
    // The first match whose last character lies in sample `from` or later;
    // overlapping and touching matches make one run.
    qint64 offset = next(from * bits - patternLength + 1);
    // -1 means that no run is open.
    qint64 runFirst = -1;
    qint64 runLast = -1;
    while (offset >= 0) {
        const SampleSpan span = matchSamples(offset, patternLength, bits);
        if (span.first > to)
            break;
        // A gap of at least one unmarked sample closes the run: after 3..4, a match in 5..6
        // extends it to 3..6, while one starting at 6 begins a new run.
        if (runFirst >= 0 && span.first > runLast + 1) {
            visit(runFirst, runLast);
            runFirst = -1;
        }
        if (runFirst < 0)
            runFirst = span.first;
        runLast = std::max(runLast, span.last);
        offset = next(offset + 1);
    }
    // The loop reports a run only when a later one starts, so the last is still open here.
    if (runFirst >= 0)
        visit(runFirst, runLast);
}

void MatchMarks::forEachRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const
{
    runsOf(
        from, to, [this](qint64 offset) { return matches->nextFrom(offset); }, visit);
}

void MatchMarks::forEachExactRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const
{
    // Steps over inexact matches one by one.
    const auto nextExact = [this](qint64 offset) {
        qint64 next = matches->nextFrom(offset);
        while (next >= 0 && !matches->isExact(next))
            next = matches->nextFrom(next + 1);
        return next;
    };
    runsOf(from, to, nextExact, visit);
}

void MatchMarks::forEachInexactRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const
{
    runsOf(
        from, to, [this](qint64 offset) { return matches->nextInexactFrom(offset); }, visit);
}
