#ifndef VARNEL_COARSEPERIODS_H
#define VARNEL_COARSEPERIODS_H

#include "lagcorrelation.h"

#include <QtGlobal>

#include <vector>

// A lag correlation peak counts only this many standard deviations (of
// independent characters) above zero. With 10^5 lags tried, random data
// passes it by chance about once in 10^4 streams; the refinement's check
// over the whole data then rejects what remains.
constexpr double detectionSigmas = 9.0;

// A shorter period stands for a longer one it divides when it is at least
// this strong compared to it: a repetition at P repeats at every multiple,
// so the multiple is a frame of its own only when it is markedly stronger.
constexpr double fundamentalShare = 0.7;

// A period read off the lag correlation, in characters.
struct CoarsePeriod
{
    double period = 0;
    double strength = 0; // r summed over the two lags the period falls between
    double sigma = 0;    // how far off the period may still be
};

// The fundamental periods between `shortest` and `longest` characters,
// strongest first, at most `limit`. A fractional period splits its
// correlation between the two neighbouring lags, so a peak is scored with
// its larger neighbour; a period that a shorter candidate of comparable
// strength divides is its multiple and is left out.
std::vector<CoarsePeriod> coarsePeriods(const LagCorrelation &acf, qint64 shortest, qint64 longest, int limit);

// True when `longer` is about a whole multiple (2 or more) of `shorter`.
bool isMultiple(double longer, double shorter, double tolerance);

#endif // VARNEL_COARSEPERIODS_H
