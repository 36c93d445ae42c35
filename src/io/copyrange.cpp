/*
 * Scales a sample selection to file characters, bitsPerSample for each sample, with a negative
 * length counted as empty.
 */
#include "copyrange.h"

#include <algorithm>

CopyRange copyRange(qint64 startSample, int selStart, int selLength, int bitsPerSample)
{
    CopyRange range;
    range.bytePosition = (startSample + selStart) * bitsPerSample;
    range.characterCount = std::min(qint64(std::max(selLength, 0)) * bitsPerSample, largestCopy);
    return range;
}
