#ifndef VARNEL_SOURCECOPY_H
#define VARNEL_SOURCECOPY_H

#include "copyrange.h"
#include "samplesource.h"

#include <QString>
#include <QtGlobal>

// What a copy of samples gives.
struct SourceCopy
{
    enum class Result {
        Copied,
        // More characters than the limit: nothing read, `size` says how many.
        TooLarge,
        // Part of the range is pending or gone (the file shrank): `text`
        // holds what could be read.
        Incomplete,
    };
    Result result = Result::Copied;
    QString text;
    // Characters of the whole range.
    qint64 size = 0;
};

// The text of samples [first, first + count) of `source` (cut at its end):
// from a mapped text file the characters they were read from, as a load's
// text stream gives them; from anything else their bits, each sample's
// first bit first, as "0" and "1". A copy of more than `limit` characters
// is refused before anything is read.
SourceCopy copySamples(const SampleSource &source, qint64 first, qint64 count, qint64 limit = largestCopy);

#endif // VARNEL_SOURCECOPY_H
