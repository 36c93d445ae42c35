#ifndef VARNEL_PERIODFINDER_H
#define VARNEL_PERIODFINDER_H

#include <QString>
#include <QtGlobal>

#include <cmath>
#include <functional>
#include <vector>

// Periods are searched from 2 samples up to this many, or a quarter of the
// samples when that is less.
constexpr qint64 longestPeriodSearched = 100000;

// One level of a hierarchy of periods: a frame made of shorter frames.
struct PeriodLevel
{
    double period = 0; // samples
    double score = 0;
};

struct PeriodCandidate
{
    double period = 0; // samples of the loaded "Bit:"
    double score = 0;  // 0 to 1: the share of the stream the repeating frame explains
    double phase = -1; // the first sample where a frame starts, in [0, period); negative when unknown
    // The shorter periods this one is made of, shortest first, and this one
    // last: a transport stream's packet at "Bit:" 1 is {8, 1504}.
    std::vector<PeriodLevel> levels;

    bool hasPhase() const { return phase >= 0; }
    // The phase as a whole sample: a frame start just short of the period
    // is the one at 0.
    qint64 firstFrameStart() const { return phase > period - 0.5 ? 0 : qint64(std::llround(phase)); }
};

struct PeriodSearch
{
    std::vector<PeriodCandidate> candidates; // best first; none for a stream without repetition
    bool cancelled = false;
};

// Called now and then with 0 to 100; false stops the search.
using PeriodProgress = std::function<bool(int percent)>;

// Finds the repeating frame lengths of the loaded samples of `bitsPerSample`
// characters each. The search looks at the characters, so a frame that is
// fractional in samples is found as well, and reports in samples. Each
// period is refined over the whole data until it drifts by less than half a
// sample from the first row to the last. Frames of whole bytes are also
// looked for by byte values (see findByteFrames); each candidate lists the
// shorter candidates it is a multiple of as its levels, and a frame comes
// before the levels it is made of. Safe to run off the GUI thread.
PeriodSearch findPeriods(const quint8 *samples, qint64 count, int bitsPerSample, const PeriodProgress &progress = {});

// The levels of a candidate as "8 → 1504" (whole periods grouped by
// thousands from 10 000 on, fractional ones to as many decimals as
// periodDecimals() gives for a `count`-sample load).
QString periodChainText(const PeriodCandidate &candidate, qint64 count);

// Decimals that show a period of a `count`-sample load exactly enough that
// the rounding shifts the last row by under a tenth of a sample; at least 6.
int periodDecimals(double period, qint64 count);

#endif // VARNEL_PERIODFINDER_H
