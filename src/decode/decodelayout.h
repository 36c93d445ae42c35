#ifndef VARNEL_DECODELAYOUT_H
#define VARNEL_DECODELAYOUT_H

#include "decodechain.h"
#include "publishedarray.h"
#include "samplesource.h"

#include <memory>

// The decoders' states at input bits spaced evenly, each with the output
// given and the errors met before it.
using DecodeCheckpoints = PublishedArray<ChainState>;

// How much of an input's decode is known at one moment of its index pass.
struct DecodeLayout
{
    // The input's bits ("Bit:" 1), read only where ready.
    SampleSnapshot input;
    std::shared_ptr<const DecodeChain> chain;
    int bits = 1;
    qint64 startSample = 0;
    std::shared_ptr<const DecodeCheckpoints> checkpoints;
    qint64 checkpointCount = 0;
    // The pass has decoded the input bits before this one, into the output
    // bits before decodedOutput, meeting `errors` errors.
    qint64 decodedInput = 0;
    qint64 decodedOutput = 0;
    qint64 errors = 0;
    // The pass reached the input's end: the counts are exact.
    bool complete = false;

    // Input bits between two checkpoints.
    static constexpr qint64 spacing = qint64(1) << 20;
};

#endif // VARNEL_DECODELAYOUT_H
