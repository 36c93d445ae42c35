#ifndef VARNEL_SYNCWORDS_H
#define VARNEL_SYNCWORDS_H

#include "patternsearch.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <vector>

// The shortest and longest sync words looked for, in bits.
constexpr int shortestSyncWord = 8;
constexpr int longestSyncWord = 64;

// A bit pattern that starts frames: it recurs far more often than chance
// would have it, at whatever spacing.
struct SyncWord
{
    QByteArray bits; // '0'/'1'
    int errors = 0;  // the bits a match may differ in, as the matches were counted
    qint64 count = 0;
    double medianGap = 0; // samples from one match to the next
    double gapSpread = 0; // samples between the quartiles of those gaps
};

struct SyncSearch
{
    SearchStatus status = SearchStatus::Complete;
    std::vector<SyncWord> words; // best first: most bits explained; none for data without any
};

// Called now and then with the share of the work done, 0 to 1; false stops.
using SyncProgress = std::function<bool(double done)>;

// The bits in which a match of a sync word `length` bits long may differ
// from it: a flipped bit or two must not lose a frame, yet a random stretch
// must hardly ever match.
int syncWordErrors(int length);

// The sync words of the characters of `input`, at most `top` of them. The
// candidates come from a sample spread over the data and are then counted
// over all of it.
SyncSearch findSyncWords(const SearchInput &input, int top = 5, const SyncProgress &progress = {});

#endif // VARNEL_SYNCWORDS_H
