#ifndef VARNEL_ERRORMARKS_H
#define VARNEL_ERRORMARKS_H

#include "raster.h"

#include <vector>

// Samples where a line decode met an error, drawn in decodeErrorColor: the
// errors of the samples a drawing shows, gathered once for it.
class ErrorMarks final : public SampleMarks
{
public:
    // `samples` in increasing order.
    explicit ErrorMarks(std::vector<qint64> samples)
        : marked(std::move(samples))
    {}

    void forEachRun(qint64 from, qint64 to, const std::function<void(qint64, qint64)> &visit) const override;
    bool isEmpty() const { return marked.empty(); }

private:
    const std::vector<qint64> marked;
};

#endif // VARNEL_ERRORMARKS_H
