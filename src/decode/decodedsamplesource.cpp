/*
 * Serves random reads of decoded samples by decoding again from a saved checkpoint. A request in
 * samples becomes a range of output bits, the checkpoint at or before it is looked up, and the
 * spans from there on are decoded or taken from a small cache, then cut to the range. Error
 * queries walk the same spans, while the way back from an output bit to its input bit replays one
 * span in shrinking blocks. The layout is fixed for the life of the object; only the cache
 * changes, under its mutex.
 */
#include "decodedsamplesource.h"
#include "bitcharacters.h"

#include <algorithm>

namespace {

// Input bits read and decoded at a time.
constexpr qint64 pieceBits = qint64(1) << 18;

} // namespace

DecodedSampleSource::DecodedSampleSource(DecodeLayout layout)
    : decode(std::move(layout))
{}

// Counts each undecoded input bit as one output bit until the pass is complete. With 1000 bits
// decoded, 600 input bits left, 8 bits a sample and startSample 10, that is 1600 / 8 - 10 = 190.
qint64 DecodedSampleSource::sampleCount() const
{
    const qint64 rest = decode.complete ? 0 : std::max<qint64>(decode.input->sampleCount() - decode.decodedInput, 0);
    return std::max<qint64>((decode.decodedOutput + rest) / decode.bits - decode.startSample, 0);
}

qint64 DecodedSampleSource::readySamples() const
{
    return std::max<qint64>(decode.decodedOutput / decode.bits - decode.startSample, 0);
}

// The search is limited to this source's own checkpointCount, since the pass goes on adding points
// to the same shared array.
qint64 DecodedSampleSource::checkpointBefore(qint64 outputBit) const
{
    return decode.checkpoints->lastAtOrBefore(decode.checkpointCount, outputBit,
                                              [](const ChainState &point) { return point.output; });
}

qint64 DecodedSampleSource::spanEnd(qint64 checkpoint) const
{
    return checkpoint + 1 < decode.checkpointCount ? decode.checkpoints->at(checkpoint + 1).input : decode.decodedInput;
}

bool DecodedSampleSource::readInput(qint64 first, qint64 count, std::vector<quint8> &bits) const
{
    bits.resize(size_t(count));
    return decode.input->read(first, count, bits.data()) == count;
}

// The lock is not held while decoding, so two threads may decode the same span at once; each gets
// its own result and the cache may hold both. The vectors are shared, so a span already handed out
// outlives its slot being overwritten.
DecodedSampleSource::Span DecodedSampleSource::span(qint64 checkpoint) const
{
    {
        const std::lock_guard<std::mutex> lock(cacheMutex);
        for (const Span &cached : cache) {
            if (cached.checkpoint == checkpoint)
                return cached;
        }
    }
    const ChainState &point = decode.checkpoints->at(checkpoint);
    // The checkpoint brings its output total along, so the error positions count over the whole
    // output, not from the span's start.
    ChainDecoder decoder(*decode.chain, point);
    auto bits = std::make_shared<std::vector<quint8>>();
    auto errors = std::make_shared<std::vector<DecodeError>>();
    std::vector<quint8> input;
    const qint64 end = spanEnd(checkpoint);
    bool whole = true;
    for (qint64 at = point.input; at < end; at += pieceBits) {
        const qint64 count = std::min(pieceBits, end - at);
        if (!readInput(at, count, input)) {
            whole = false; // the file shrank: no span to keep
            break;
        }
        decoder.feed(input.data(), count, *bits, errors.get());
    }
    Span made{checkpoint, std::move(bits), std::move(errors)};
    if (whole) {
        const std::lock_guard<std::mutex> lock(cacheMutex);
        cache[nextSlot] = made;
        nextSlot = (nextSlot + 1) % cache.size();
    }
    return made;
}

qint64 DecodedSampleSource::read(qint64 first, qint64 count, quint8 *out) const
{
    const qint64 ready = readySamples();
    if (first < 0 || first >= ready || count <= 0)
        return 0;
    const int bits = decode.bits;
    const qint64 total = std::min(count, ready - first);
    qint64 bit = (decode.startSample + first) * bits;
    const qint64 end = bit + total * bits;
    std::vector<quint8> collected;
    collected.reserve(size_t(end - bit));
    for (qint64 point = checkpointBefore(bit); bit < end && point < decode.checkpointCount; ++point) {
        const Span decodedSpan = span(point);
        const qint64 from = bit - decode.checkpoints->at(point).output;
        if (from < 0)
            break; // a span cut short by a shrunk file leaves a gap
        const qint64 take = std::min<qint64>(end - bit, qint64(decodedSpan.bits->size()) - from);
        // This span ends at or before the wanted bit, for instance when its input gave no output;
        // the next one may hold it.
        if (take <= 0)
            continue;
        collected.insert(collected.end(), decodedSpan.bits->begin() + from, decodedSpan.bits->begin() + from + take);
        bit += take;
    }
    // After a short read only whole samples are returned; leftover bits are dropped.
    const qint64 groups = qint64(collected.size()) / bits;
    groupBits(collected.data(), bits, out, groups);
    return groups;
}

std::vector<DecodeError> DecodedSampleSource::errors(qint64 first, qint64 count) const
{
    std::vector<DecodeError> found;
    const qint64 end = std::min(first + std::max<qint64>(count, 0), decode.decodedOutput);
    if (first < 0 || first >= end)
        return found;
    for (qint64 point = checkpointBefore(first); point < decode.checkpointCount; ++point) {
        // A span that starts at or past the end has no error before it.
        if (decode.checkpoints->at(point).output >= end && point > 0)
            break;
        const Span decodedSpan = span(point);
        for (const DecodeError &error : *decodedSpan.errors) {
            if (error.position >= first && error.position < end)
                found.push_back(error);
        }
    }
    return found;
}

std::vector<qint64> DecodedSampleSource::errorSamples(qint64 first, qint64 last) const
{
    std::vector<qint64> samples;
    if (last < first)
        return samples;
    const int bits = decode.bits;
    for (const DecodeError &error : errors((decode.startSample + first) * bits, (last - first + 1) * bits)) {
        // With 8 bits a sample and startSample 2, an error at output bit 27 falls in group 3,
        // which is sample 1. Further errors in the same sample add no second entry.
        const qint64 sample = error.position / bits - decode.startSample;
        if (samples.empty() || samples.back() != sample)
            samples.push_back(sample);
    }
    return samples;
}

// Replays the span on trial decoders and keeps a trial's state only while its output does not pass
// the bit. Take a step giving one bit for two, from checkpoint 0, and output bit 5000: two blocks
// of 4096 reach output 4096, 28 blocks of 64 reach 4992 at input 9984, and single bits then find
// input bit 10001.
qint64 DecodedSampleSource::inputPosition(qint64 outputBit) const
{
    if (outputBit < 0 || outputBit >= decode.decodedOutput)
        return -1;
    const qint64 point = checkpointBefore(outputBit);
    ChainState state = decode.checkpoints->at(point);
    const qint64 base = state.input;
    std::vector<quint8> input;
    if (!readInput(base, spanEnd(point) - base, input))
        return -1;
    const qint64 end = base + qint64(input.size());
    std::vector<quint64> packed(size_t(wordsFor(qint64(input.size()))));
    packBits(input.data(), qint64(input.size()), packed.data());
    PackedBits scratch;
    // Coarse to fine: whole blocks while the output stays short of the bit.
    for (const qint64 block : {qint64(4096), qint64(64), qint64(1)}) {
        while (state.input < end) {
            ChainDecoder trial(*decode.chain, state);
            scratch.clear();
            trial.feed(packed.data(), state.input - base, std::min(block, end - state.input), scratch);
            if (trial.state().output > outputBit) {
                if (block == 1)
                    return state.input;
                break;
            }
            state = trial.state();
        }
    }
    return -1;
}
