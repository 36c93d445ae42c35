/*
 * Decodes an input once from front to back, throws the output away and keeps the decoder states
 * that let a DecodedSampleSource start in mid-stream. Each step takes the newest input source,
 * decodes piece by piece and brings the layout's totals up to date; snapshot() then publishes a
 * copy of that layout. The mutex covers only the handover of the input, so step() and snapshot()
 * belong on one thread at a time.
 */
#include "decodeindexjob.h"
#include "decodedsamplesource.h"

#include <algorithm>

namespace {

// Input bits read and decoded at a time; the spacing is a whole number of them.
constexpr qint64 pieceBits = qint64(1) << 18;
// Whole pieces taken from bit 0 land on each multiple of the spacing: four of 2^18 bits make 2^20.
static_assert(DecodeLayout::spacing % pieceBits == 0, "checkpoints fall between pieces");

} // namespace

DecodeIndexJob::DecodeIndexJob(SampleSnapshot input, DecodeChain chain, int bitsPerSample, qint64 startSample)
    : decoder(chain)
    , latestInput(input)
{
    layout.chain = std::make_shared<const DecodeChain>(std::move(chain));
    layout.bits = bitsPerSample;
    layout.startSample = std::max<qint64>(startSample, 0);
    // The input's count is the most it will hold, so the room suffices.
    checkpoints = std::make_shared<DecodeCheckpoints>(input->sampleCount() / DecodeLayout::spacing + 2);
    // The untouched start state, at output 0, gives every lookup a checkpoint to fall back on.
    checkpoints->set(0, decoder.state());
    layout.checkpoints = checkpoints;
    layout.checkpointCount = 1;
    layout.input = std::move(input);
    layout.complete = layout.input->readySamples() == layout.input->sampleCount() && layout.input->sampleCount() == 0;
    buffer.resize(size_t(pieceBits));
    packed.resize(size_t(wordsFor(pieceBits)));
}

qint64 DecodeIndexJob::unitsTotal() const
{
    return layout.input->sampleCount();
}

SampleSnapshot DecodeIndexJob::snapshot() const
{
    return std::make_shared<const DecodedSampleSource>(layout);
}

void DecodeIndexJob::updateInput(SampleSnapshot newer)
{
    const std::lock_guard<std::mutex> lock(inputMutex);
    latestInput = std::move(newer);
}

SampleSnapshot DecodeIndexJob::currentInput() const
{
    const std::lock_guard<std::mutex> lock(inputMutex);
    return latestInput;
}

bool DecodeIndexJob::step(qint64 bits)
{
    if (layout.complete)
        return false;
    layout.input = currentInput();
    const qint64 ready = layout.input->readySamples();
    // A request smaller than a piece is raised to one piece, but the pass never goes beyond the
    // ready bits.
    const qint64 stop = std::min(ready, layout.decodedInput + std::max(bits, pieceBits));
    while (layout.decodedInput < stop) {
        const qint64 wanted = std::min(pieceBits, stop - layout.decodedInput);
        const qint64 got = layout.input->read(layout.decodedInput, wanted, buffer.data());
        packBits(buffer.data(), got, packed.data());
        output.clear();
        decoder.feed(packed.data(), 0, got, output);
        layout.decodedInput = decoder.state().input;
        layout.decodedOutput = decoder.state().output;
        layout.errors = decoder.state().errors;
        if (layout.decodedInput % DecodeLayout::spacing == 0 && got == wanted &&
            layout.checkpointCount < checkpoints->capacity())
            checkpoints->set(layout.checkpointCount++, decoder.state());
        if (got < wanted) {
            layout.complete = true; // the input shrank: what is left is its end
            return false;
        }
    }
    // Having decoded all ready bits is not enough: while the input has fewer ready than it counts,
    // more may come and the pass stays open.
    if (layout.decodedInput >= layout.input->sampleCount() && ready == layout.input->sampleCount()) {
        layout.complete = true;
        return false;
    }
    // Caught up with an input still growing: run again once it has grown.
    return layout.decodedInput < ready;
}
