#include "coarseperiods.h"

#include <algorithm>
#include <cmath>

namespace {

// A multiple's peak must be at least this share of the period's own: a
// repetition at P repeats at every multiple just as strongly.
constexpr double multipleShare = 0.5;

// Narrows the period with the peaks at 2, 4, 8 ... times it: the error of a
// peak's position is divided by the multiple.
void refineByMultiples(const LagCorrelation &acf, CoarsePeriod &candidate)
{
    const std::vector<double> &r = acf.r;
    qint64 m = 1;
    for (;;) {
        const qint64 next = 2 * m;
        const double lag = double(next) * candidate.period;
        const qint64 first = qint64(std::floor(lag)) - 1;
        const qint64 last = qint64(std::ceil(lag)) + 1;
        if (first < 1 || last >= acf.lagCount())
            break;
        double weight = 0;
        double moment = 0;
        double peak = 0;
        for (qint64 l = first; l <= last; ++l) {
            const double v = std::max(r[size_t(l)], 0.0);
            weight += v;
            moment += v * double(l);
            peak = std::max(peak, v);
        }
        if (weight < multipleShare * candidate.strength || peak < 4.0 * acf.sigma(last))
            break;
        candidate.period = moment / weight / double(next);
        m = next;
    }
    candidate.sigma = 0.5 / double(m);
}

} // namespace

bool isMultiple(double longer, double shorter, double tolerance)
{
    const double ratio = longer / shorter;
    const double whole = std::round(ratio);
    return whole >= 2 && std::abs(longer - whole * shorter) <= tolerance * whole;
}

std::vector<CoarsePeriod> coarsePeriods(const LagCorrelation &acf, qint64 shortest, qint64 longest, int limit)
{
    const std::vector<double> &r = acf.r;
    longest = std::min(longest, acf.lagCount() - 2);
    std::vector<CoarsePeriod> peaks;
    // Peaks below the shortest period are looked at too: their multiples
    // are not periods of their own (a constant sample of several
    // characters repeats at every whole number of samples).
    for (qint64 p = 2; p <= longest; ++p) {
        const double here = r[size_t(p)];
        if (!(here > 0 && here >= r[size_t(p - 1)] && here > r[size_t(p + 1)]))
            continue;
        const qint64 side = r[size_t(p - 1)] > r[size_t(p + 1)] ? p - 1 : p + 1;
        const double beside = std::max(r[size_t(side)], 0.0);
        const double strength = here + beside;
        if (strength < detectionSigmas * acf.sigma(p))
            continue;
        const double period = (double(p) * here + double(side) * beside) / strength;
        if (period > double(longest) + 0.5)
            continue;
        peaks.push_back({period, strength, 0.5});
    }

    // Shortest first, so that every multiple meets its fundamental kept.
    std::vector<CoarsePeriod> kept;
    std::vector<CoarsePeriod> tooShort;
    for (CoarsePeriod &peak : peaks) {
        const auto divides = [&](const CoarsePeriod &f) {
            return f.strength >= fundamentalShare * peak.strength &&
                   isMultiple(peak.period, f.period, f.sigma + 1.5 / std::round(peak.period / f.period));
        };
        if (std::any_of(kept.begin(), kept.end(), divides) || std::any_of(tooShort.begin(), tooShort.end(), divides))
            continue;
        if (peak.period < double(shortest) - 0.5) {
            refineByMultiples(acf, peak);
            tooShort.push_back(peak);
            continue;
        }
        // Close neighbours are one peak spread by the frame's own content.
        auto near = std::find_if(kept.begin(), kept.end(),
                                 [&](const CoarsePeriod &k) { return std::abs(k.period - peak.period) < 2.5; });
        if (near != kept.end()) {
            if (near->strength >= peak.strength)
                continue;
            kept.erase(near);
        }
        refineByMultiples(acf, peak);
        kept.push_back(peak);
    }
    // Equal strengths keep the shorter period first.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const CoarsePeriod &a, const CoarsePeriod &b) { return a.strength > b.strength; });
    if (int(kept.size()) > limit)
        kept.resize(size_t(limit));
    return kept;
}
