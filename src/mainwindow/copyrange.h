#ifndef VARNEL_COPYRANGE_H
#define VARNEL_COPYRANGE_H

#include <QtGlobal>

#include <limits>

// Where the characters of a selection lie in the file, and how many to read.
struct CopyRange
{
    qint64 bytePosition = 0;
    qint64 characterCount = 0;
};

// The most characters one QString can hold: its UTF-16 data, a terminator
// and the shared header fit in an int-sized allocation.
constexpr qint64 largestCopy = (std::numeric_limits<int>::max() - 32) / 2 - 1;

// Positions in 64 bits, so selections past 2^31 bytes stay exact. A
// selection whose text would not fit one string is cut to largestCopy.
CopyRange copyRange(qint64 startSample, int selStart, int selLength, int bitsPerSample);

#endif // VARNEL_COPYRANGE_H
