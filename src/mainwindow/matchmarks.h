#ifndef VARNEL_MATCHMARKS_H
#define VARNEL_MATCHMARKS_H

#include "matchset.h"
#include "raster.h"

#include <memory>

// A search's matches as the view marks them: every sample that holds a
// character of a match.
class MatchMarks : public SampleMarks
{
public:
    MatchMarks(std::shared_ptr<const MatchSet> matches, int patternLength, int bitsPerSample);

    void forEachRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const override;

private:
    std::shared_ptr<const MatchSet> matches;
    int patternLength;
    int bits;
};

#endif // VARNEL_MATCHMARKS_H
