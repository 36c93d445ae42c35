#ifndef VARNEL_MATCHMARKS_H
#define VARNEL_MATCHMARKS_H

#include "matchset.h"
#include "raster.h"

#include <memory>

// A search's matches as the view marks them: every sample that holds a
// character of a match, those of inexact matches apart.
class MatchMarks : public SampleMarks
{
public:
    MatchMarks(std::shared_ptr<const MatchSet> matches, int patternLength, int bitsPerSample);

    void forEachRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const override;
    bool hasInexact() const override { return matches->inexactCount() > 0; }
    void forEachInexactRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const override;
    void forEachExactRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const override;

private:
    // Runs of the matches that `next` walks through: it gives the first
    // offset at or after its argument, or -1.
    template<typename Next>
    void runsOf(qint64 from, qint64 to, Next next, const std::function<void(qint64, qint64)> &visit) const;

    std::shared_ptr<const MatchSet> matches;
    int patternLength;
    int bits;
};

#endif // VARNEL_MATCHMARKS_H
