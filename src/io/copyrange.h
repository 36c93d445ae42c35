#ifndef VARNEL_COPYRANGE_H
#define VARNEL_COPYRANGE_H

#include "textstreampiece.h"

#include <QArrayData>
#include <QChar>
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
constexpr qint64 largestString =
    (std::numeric_limits<int>::max() - qint64(sizeof(QArrayData))) / qint64(sizeof(QChar)) - 1;

// QTextStream::read fills its buffer a piece at a time until it holds the
// characters asked for, so the buffer may run one piece past the count.
constexpr qint64 streamReadAhead = textStreamPiece;

// The most characters one copy reads: with more, the stream's buffer would
// outgrow a QString and the read would fail instead of being cut.
constexpr qint64 largestCopy = largestString - streamReadAhead;

// Positions in 64 bits, so selections past 2^31 bytes stay exact. A
// selection whose text would not fit one string is cut to largestCopy.
CopyRange copyRange(qint64 startSample, int selStart, int selLength, int bitsPerSample);

#endif // VARNEL_COPYRANGE_H
