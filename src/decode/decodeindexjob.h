#ifndef VARNEL_DECODEINDEXJOB_H
#define VARNEL_DECODEINDEXJOB_H

#include "decodelayout.h"
#include "indexpass.h"

#include <memory>
#include <mutex>
#include <vector>

// The background pass that decodes an input once from its start and keeps
// the decoders' states every DecodeLayout::spacing input bits, so that a
// DecodedSampleSource reads anywhere by decoding from the nearest one. Each
// step publishes a source with more ready samples.
//
// The input may itself still grow (a text file being indexed): the pass
// decodes only its ready bits, and when it has caught up with an input that
// is not complete, step() returns false without completing; hand the
// input's next source to updateInput() (from any thread) and run again.
class DecodeIndexJob final : public IndexPass
{
public:
    // `input` holds the bits ("Bit:" 1).
    DecodeIndexJob(SampleSnapshot input, DecodeChain chain, int bitsPerSample, qint64 startSample);

    // Takes the pass at most `bits` input bits further.
    bool step(qint64 bits) override;
    bool isComplete() const override { return layout.complete; }
    SampleSnapshot snapshot() const override;
    qint64 unitsDone() const override { return layout.decodedInput; }
    qint64 unitsTotal() const override;
    qint64 runStep() const override { return stepBits; }

    // A newer source of the same input, with more ready bits.
    void updateInput(SampleSnapshot newer);

    static constexpr qint64 stepBits = qint64(64) << 20;

private:
    SampleSnapshot currentInput() const;

    DecodeLayout layout;
    std::shared_ptr<DecodeCheckpoints> checkpoints;
    ChainDecoder decoder;
    std::vector<quint8> buffer;
    std::vector<quint64> packed;
    PackedBits output; // only the decoder's state is kept
    mutable std::mutex inputMutex;
    SampleSnapshot latestInput; // under inputMutex
};

#endif // VARNEL_DECODEINDEXJOB_H
