#ifndef VARNEL_LAGCORRELATION_H
#define VARNEL_LAGCORRELATION_H

#include "charsignal.h"

#include <QtGlobal>

#include <cmath>
#include <functional>
#include <vector>

// Where the quick first look reads: `count` chunks of `length` characters,
// spread evenly over the data.
struct ChunkPlan
{
    qint64 length = 0;
    int count = 0;
};

// Chunks long enough for lags up to twice `largestPeriod` and about
// `budget` characters in all (the whole data when it is shorter).
ChunkPlan planChunks(qint64 chars, qint64 largestPeriod, qint64 budget);

// The first character of chunk `index`.
qint64 chunkStart(const ChunkPlan &plan, int index, qint64 chars);

// The autocorrelation of the mean-removed characters, summed over the
// chunks and normalised so that r[0] is 1. With independent characters r[l]
// is about normal with a standard deviation of 1 / sqrt(pairs[l]).
struct LagCorrelation
{
    std::vector<double> r;
    std::vector<double> pairs; // character pairs summed at each lag

    qint64 lagCount() const { return qint64(r.size()); }
    double sigma(qint64 lag) const { return 1.0 / std::sqrt(std::max(pairs[size_t(lag)], 1.0)); }
};

// Lags 0 .. plan.length / 2. Returns false when `keepGoing` said stop (it is
// asked after every chunk) or the data has no variance.
bool spreadAutocorrelation(const CharSignal &signal, double mean, const ChunkPlan &plan, LagCorrelation &out,
                           const std::function<bool()> &keepGoing);

#endif // VARNEL_LAGCORRELATION_H
