#include "periodfinder.h"
#include "bytelevels.h"
#include "charsignal.h"
#include "coarseperiods.h"
#include "lagcorrelation.h"
#include "periodrefine.h"

#include <QStringList>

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

double mostSimple(double period, double tolerance)
{
    for (int q = 1; q <= simplestDenominator; ++q) {
        const double fraction = std::round(period * q) / q;
        if (std::abs(fraction - period) <= tolerance)
            return fraction;
    }
    return period;
}

// Each candidate's levels: the candidates it is a whole multiple of, each
// built on the longest one below it.
void chainLevels(std::vector<PeriodCandidate> &candidates, int bitsPerSample)
{
    std::sort(candidates.begin(), candidates.end(),
              [](const PeriodCandidate &a, const PeriodCandidate &b) { return a.period < b.period; });
    for (size_t i = 0; i < candidates.size(); ++i) {
        PeriodCandidate &c = candidates[i];
        c.levels.clear();
        for (size_t j = i; j-- > 0;) {
            const PeriodCandidate &d = candidates[j];
            const double whole = std::round(c.period / d.period);
            if (isMultiple(c.period * bitsPerSample, d.period * bitsPerSample, 1.0 / whole)) {
                c.levels = d.levels;
                break;
            }
        }
        c.levels.push_back({c.period, c.score});
    }
}

// Best first, but a frame before the shorter levels it is made of: the
// longest level that is clearly more stable is the frame a user looks for.
// Frames whose columns hold fixed content come before those found only as
// neighbours that resemble each other (a pixel beside the next), whose
// scores measure something else.
std::vector<PeriodCandidate> orderLevels(std::vector<PeriodCandidate> candidates, const std::vector<double> &alikeOnly,
                                         int bitsPerSample)
{
    chainLevels(candidates, bitsPerSample);
    const auto alike = [&](const PeriodCandidate &c) {
        return std::find(alikeOnly.begin(), alikeOnly.end(), c.period) != alikeOnly.end();
    };
    std::stable_sort(candidates.begin(), candidates.end(), [&](const PeriodCandidate &a, const PeriodCandidate &b) {
        if (alike(a) != alike(b))
            return alike(b);
        return a.score > b.score;
    });
    std::vector<PeriodCandidate> ordered;
    for (PeriodCandidate &c : candidates) {
        const auto below = std::find_if(ordered.begin(), ordered.end(), [&](const PeriodCandidate &k) {
            return std::any_of(c.levels.begin(), c.levels.end() - 1,
                               [&](const PeriodLevel &l) { return l.period == k.period; });
        });
        ordered.insert(below, std::move(c));
    }
    return ordered;
}

QString groupedWhole(qint64 value)
{
    QString digits = QString::number(value);
    if (digits.size() < 5)
        return digits;
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(' '));
    return digits;
}

} // namespace

QString periodChainText(const PeriodCandidate &candidate, qint64 count)
{
    QStringList parts;
    const std::vector<PeriodLevel> one{{candidate.period, candidate.score}};
    for (const PeriodLevel &level : candidate.levels.empty() ? one : candidate.levels) {
        if (level.period == std::round(level.period))
            parts << groupedWhole(qint64(level.period));
        else
            parts << QString::number(level.period, 'f', periodDecimals(level.period, count));
    }
    return parts.join(QStringLiteral(" \u2192 "));
}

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
    // Samples that are all one value repeat at every length.
    bool varies = false;
    for (int c = 0; c < plan.count && !varies; ++c) {
        const qint64 first = chunkStart(plan, c, chars) / bitsPerSample;
        const qint64 last = std::min(count, first + plan.length / bitsPerSample);
        varies = std::any_of(samples + first, samples + last, [&](quint8 v) { return v != samples[first]; });
    }
    if (!varies)
        return search;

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
    std::vector<PeriodCandidate> bitLevel;
    // Candidates that met on the same period, or on a multiple of a
    // comparable shorter one, are one; shortest first so that each multiple
    // meets its fundamental.
    std::sort(found.begin(), found.end(),
              [](const PeriodCandidate &a, const PeriodCandidate &b) { return a.period < b.period; });
    for (const PeriodCandidate &c : found) {
        auto same = std::find_if(bitLevel.begin(), bitLevel.end(),
                                 [&](const auto &k) { return std::abs(k.period - c.period) * bitsPerSample < 1.0; });
        if (same != bitLevel.end()) {
            if (c.score > same->score)
                *same = c;
            continue;
        }
        const bool multiple = std::any_of(bitLevel.begin(), bitLevel.end(), [&](const auto &k) {
            return k.score >= fundamentalShare * c.score &&
                   isMultiple(c.period * bitsPerSample, k.period * bitsPerSample, 1.0);
        });
        if (!multiple)
            bitLevel.push_back(c);
    }

    // Frames of whole bytes, judged by whole byte values; they take the
    // place of a period found in the characters alone.
    const ByteFrames bytes = findByteFrames(signal, acf, longest * bitsPerSample / 8, keepGoing);
    if (search.cancelled)
        return search;
    std::vector<PeriodCandidate> all = bitLevel;
    std::vector<double> alikeOnly;
    const auto fromChars = [&](double period, double score, double phase) {
        PeriodCandidate c;
        c.period = period / bitsPerSample;
        c.score = score;
        c.phase = std::fmod(phase, period) / bitsPerSample;
        return c;
    };
    // A frame the characters alone showed is followed more exactly; the
    // byte levels add what they do not explain.
    std::vector<double> sampleFrames;
    bool byteLevelAdded = false;
    for (const ByteLevel &level : bytes.levels) {
        const double period = 8.0 * double(level.bytes);
        // The sample frame is the frame whatever else was found at its length.
        if (level.samples) {
            all.erase(std::remove_if(
                          all.begin(), all.end(),
                          [&](const PeriodCandidate &k) { return std::abs(k.period * bitsPerSample - period) < 1.0; }),
                      all.end());
            all.push_back(fromChars(period, level.score, double(level.phase)));
            sampleFrames.push_back(all.back().period);
            byteLevelAdded = true;
            continue;
        }
        const bool explained = std::any_of(bitLevel.begin(), bitLevel.end(), [&](const PeriodCandidate &k) {
            const double shorter = k.period * bitsPerSample;
            // Within a byte of the frame (its columns partly line up at
            // whole bytes) or within a character of a multiple that is not
            // markedly more stable.
            const double whole = std::round(period / shorter);
            // A multiple is a level of its own only when it is markedly
            // more stable.
            const bool stronger = k.score >= fundamentalShare * level.score;
            // A frame that is no whole number of bytes means the data are
            // not laid out in bytes: folds at whole bytes see that frame
            // smeared over their columns, which independent bytes never
            // give, so they stand only where markedly stronger.
            const bool bitFramed = std::abs(std::remainder(shorter, 8.0)) >= 0.5;
            return std::abs(period - shorter) < 8.0 || (bitFramed && stronger) ||
                   (whole >= 2 && isMultiple(period, shorter, 1.0 / whole) && stronger);
        });
        if (!explained) {
            all.push_back(fromChars(period, level.score, double(level.phase)));
            byteLevelAdded = true;
            if (level.alikeOnly)
                alikeOnly.push_back(all.back().period);
        }
    }
    // The byte is the shortest level of frames made of bytes.
    if (byteLevelAdded && bytes.structured && bytes.unitScore > 0 && 8 <= longest * bitsPerSample &&
        std::none_of(all.begin(), all.end(),
                     [&](const PeriodCandidate &k) { return std::abs(k.period * bitsPerSample - 8) < 1.0; }))
        all.push_back(fromChars(8, std::min(bytes.unitScore, 1.0), bytes.alignment));
    // A row that ends in padding starts after it, and the first row or
    // short frame after a header, whatever was most stable.
    for (PeriodCandidate &c : all) {
        const double period = c.period * bitsPerSample;
        if (period != std::round(period) || qint64(period) % 8 != 0)
            continue;
        qint64 start = rowStartAfterPadding(signal, qint64(period) / 8);
        if (start < 0)
            start = rowStartAfterHeader(signal, qint64(period) / 8);
        // A sample frame's start is already where its samples begin.
        if (start < 0 && std::find(sampleFrames.begin(), sampleFrames.end(), c.period) == sampleFrames.end())
            start = frameStartAfterHeader(signal, qint64(period) / 8);
        if (start >= 0)
            c.phase = double(start) / bitsPerSample;
    }
    search.candidates = orderLevels(std::move(all), alikeOnly, bitsPerSample);
    // Samples wider than a byte are the frame a user looks for, however the
    // sound they carry repeats.
    std::stable_partition(search.candidates.begin(), search.candidates.end(), [&](const PeriodCandidate &c) {
        return std::find(sampleFrames.begin(), sampleFrames.end(), c.period) != sampleFrames.end();
    });
    return search;
}
