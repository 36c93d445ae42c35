#ifndef VARNEL_PERIODREFINE_H
#define VARNEL_PERIODREFINE_H

#include "charsignal.h"

#include <functional>

// A period followed across the whole data, in characters.
struct RefinedPeriod
{
    bool found = false;
    double period = 0;
    double phase = -1; // the first frame start, in [0, period); negative when the frame shows none
    double score = 0;  // the share of the variance the folded frame explains, 0 to 1
};

// Follows the frame starts from the beginning of the data to its end, as
// pulsar timing does: a template folded from the first frames is
// cross-correlated with frames folded at growing distances, each measured
// offset narrows the period, and the period is finally fitted to the
// offsets measured at places spread over the whole data. Fails when the
// frame cannot be found in at least half of those places.
RefinedPeriod refinePeriod(const CharSignal &signal, double mean, double period, double sigma,
                           const std::function<bool()> &keepGoing);

#endif // VARNEL_PERIODREFINE_H
