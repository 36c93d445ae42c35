#include "periodfinder.h"
#include "charsignal.h"
#include "coarseperiods.h"
#include "lagcorrelation.h"
#include "periodrefine.h"

#include <algorithm>
#include <cmath>

namespace {

// Characters the quick first look reads, spread over the data.
constexpr qint64 firstLookCharacters = qint64(1) << 22;
// Candidates followed over the whole data.
constexpr int candidatesRefined = 8;
// Frames are often a simple fraction of characters long (61.25 = 245 / 4).
// Frame starts lie on whole characters, so periods that move the last frame
// start by less than a quarter character round to the same starts and the
// data cannot tell them apart; among them the simplest fraction, with a
// denominator up to this, is taken.
constexpr int simplestDenominator = 64;
// A longer period that a found one divides is dropped unless it explains
// this much more.
constexpr double fundamentalShare = 0.7;

double mostSimple(double period, double tolerance)
{
    for (int q = 1; q <= simplestDenominator; ++q) {
        const double fraction = std::round(period * q) / q;
        if (std::abs(fraction - period) <= tolerance)
            return fraction;
    }
    return period;
}

} // namespace

int periodDecimals(double period, qint64 count)
{
    const double rows = std::max(double(count) / std::max(period, 1.0), 1.0);
    // Rounding to d decimals moves the last row by at most rows * 0.5e-d.
    return std::max(6, int(std::ceil(std::log10(rows * 5.0))));
}

PeriodSearch findPeriods(const quint8 *samples, qint64 count, int bitsPerSample, const PeriodProgress &progress)
{
    PeriodSearch search;
    int percent = 0;
    const auto keepGoing = [&] {
        if (search.cancelled || (progress && !progress(percent)))
            search.cancelled = true;
        return !search.cancelled;
    };
    const qint64 longest = std::min(longestPeriodSearched, count / 4);
    if (!samples || bitsPerSample < 1 || longest < 2)
        return search;

    const CharSignal signal(samples, count, bitsPerSample);
    const qint64 chars = signal.size();
    const ChunkPlan plan = planChunks(chars, longest * bitsPerSample, firstLookCharacters);
    qint64 ones = 0;
    for (int c = 0; c < plan.count; ++c)
        ones += signal.ones(chunkStart(plan, c, chars), plan.length);
    const double mean = double(ones) / double(plan.length * plan.count);

    LagCorrelation acf;
    int chunksDone = 0;
    const bool correlated = spreadAutocorrelation(signal, mean, plan, acf, [&] {
        percent = 30 * chunksDone++ / std::max(plan.count, 1);
        return keepGoing();
    });
    if (!correlated)
        return search;
    const std::vector<CoarsePeriod> coarse =
        coarsePeriods(acf, 2 * qint64(bitsPerSample), longest * bitsPerSample, candidatesRefined);

    std::vector<PeriodCandidate> found;
    for (size_t i = 0; i < coarse.size(); ++i) {
        percent = 30 + int(70 * i / coarse.size());
        if (!keepGoing())
            return search;
        const RefinedPeriod refined = refinePeriod(signal, mean, coarse[i].period, coarse[i].sigma, keepGoing);
        if (search.cancelled)
            return search;
        if (!refined.found)
            continue;
        const double rows = double(chars) / refined.period;
        const double period = mostSimple(refined.period, 0.2 / rows);
        PeriodCandidate candidate;
        candidate.period = period / bitsPerSample;
        candidate.score = refined.score;
        candidate.phase = refined.phase >= 0 ? std::fmod(refined.phase, period) / bitsPerSample : -1;
        found.push_back(candidate);
    }
    // Candidates that met on the same period, or on a multiple of a
    // comparable shorter one, are one; shortest first so that each multiple
    // meets its fundamental.
    std::sort(found.begin(), found.end(),
              [](const PeriodCandidate &a, const PeriodCandidate &b) { return a.period < b.period; });
    for (const PeriodCandidate &c : found) {
        auto same = std::find_if(search.candidates.begin(), search.candidates.end(),
                                 [&](const auto &k) { return std::abs(k.period - c.period) * bitsPerSample < 1.0; });
        if (same != search.candidates.end()) {
            if (c.score > same->score)
                *same = c;
            continue;
        }
        const bool multiple = std::any_of(search.candidates.begin(), search.candidates.end(), [&](const auto &k) {
            return k.score >= fundamentalShare * c.score &&
                   isMultiple(c.period * bitsPerSample, k.period * bitsPerSample, 1.0);
        });
        if (!multiple)
            search.candidates.push_back(c);
    }
    std::stable_sort(search.candidates.begin(), search.candidates.end(),
                     [](const PeriodCandidate &a, const PeriodCandidate &b) { return a.score > b.score; });
    return search;
}
