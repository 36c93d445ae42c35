#ifndef VARNEL_DECODEDSAMPLESOURCE_H
#define VARNEL_DECODEDSAMPLESOURCE_H

#include "decodelayout.h"
#include "samplesource.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

// Another source's bits through a decode chain, grouped into samples of
// bitsPerSample bits: sample k is the decoded bits from bit
// (startSample + k) * bitsPerSample on. Output positions follow from the
// input only by decoding, so a read decodes from the nearest checkpoint of
// the index pass (DecodeIndexJob); what the pass has not reached is pending.
// Each source is one published moment of the pass and never changes.
class DecodedSampleSource final : public SampleSource
{
public:
    explicit DecodedSampleSource(DecodeLayout layout);

    // Exact once the pass is complete; before, the most the input can give
    // (no step gives more bits than it takes).
    qint64 sampleCount() const override;
    qint64 readySamples() const override;
    int bitsPerSample() const override { return decode.bits; }
    qint64 read(qint64 first, qint64 count, quint8 *out) const override;
    // The samples holding the output bit where an error dropped bits (the
    // bits after them start there).
    std::vector<qint64> errorSamples(qint64 first, qint64 last) const override;

    // The decode errors at output bits [first, first + count) of the ready
    // ones (positions in output bits, not counted from startSample), for
    // marks in the raster.
    std::vector<DecodeError> errors(qint64 first, qint64 count) const;
    // The input bit whose decoding gave output bit `outputBit` (the last
    // input bit taken when it was written), or -1 when it is not ready.
    qint64 inputPosition(qint64 outputBit) const;
    // Errors met in what is ready.
    qint64 errorCount() const { return decode.errors; }
    bool isComplete() const { return decode.complete; }
    const DecodeLayout &layout() const { return decode; }

private:
    struct Span
    {
        qint64 checkpoint = -1;
        std::shared_ptr<const std::vector<quint8>> bits;
        std::shared_ptr<const std::vector<DecodeError>> errors;
    };
    qint64 checkpointBefore(qint64 outputBit) const;
    qint64 spanEnd(qint64 checkpoint) const;
    Span span(qint64 checkpoint) const;
    bool readInput(qint64 first, qint64 count, std::vector<quint8> &bits) const;

    const DecodeLayout decode;
    // The spans decoded last: a view reads row after row from the same one.
    mutable std::mutex cacheMutex;
    mutable std::array<Span, 8> cache;
    mutable size_t nextSlot = 0;
};

#endif // VARNEL_DECODEDSAMPLESOURCE_H
