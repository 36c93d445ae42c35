#include "decodedopen.h"
#include "decodeindexjob.h"
#include "indexpass.h"

#include <algorithm>
#include <memory>

namespace {

// A decode pass over an input whose own index pass still runs: each step
// takes the input's pass a step on, then decodes what it made ready.
class DecodedInputPass final : public IndexPass
{
public:
    DecodedInputPass(std::unique_ptr<IndexPass> inputPass, std::unique_ptr<DecodeIndexJob> decodePass)
        : input(std::move(inputPass))
        , decode(std::move(decodePass))
        , inputDone(input == nullptr || input->isComplete())
    {}

    bool step(qint64 units) override
    {
        if (!inputDone) {
            inputDone = !input->step(input->runStep());
            decode->updateInput(input->snapshot());
        }
        const bool more = decode->step(units);
        return !decode->isComplete() && (more || !inputDone);
    }
    bool isComplete() const override { return decode->isComplete(); }
    SampleSnapshot snapshot() const override { return decode->snapshot(); }
    qint64 unitsDone() const override { return decode->unitsDone(); }
    qint64 unitsTotal() const override { return decode->unitsTotal(); }
    qint64 runStep() const override { return decode->runStep(); }

private:
    std::unique_ptr<IndexPass> input;
    std::unique_ptr<DecodeIndexJob> decode;
    bool inputDone = true;
};

// Decoded at once, so that the first screenful shows without waiting.
constexpr qint64 firstStepBits = DecodeLayout::spacing;

} // namespace

OpenedSource openDecodedSource(const QString &path, InputMode mode, const DecodeChain &chain, int bitsPerSample,
                               qint64 startSample)
{
    // A threshold below any size: always mapped, never read into memory.
    OpenedSource opened = openSampleSource(path, mode, 1, 0, -1);
    if (opened.status != LoadStatus::Loaded || !opened.source)
        return opened;
    auto decodePass = std::make_unique<DecodeIndexJob>(opened.source, chain, bitsPerSample, startSample);
    auto pass = std::make_unique<DecodedInputPass>(std::move(opened.indexJob), std::move(decodePass));
    if (!pass->step(firstStepBits)) {
        opened.source = pass->snapshot();
        return opened;
    }
    opened.source = pass->snapshot();
    opened.indexJob = std::move(pass);
    return opened;
}

std::vector<quint8> readFirstBits(const QString &path, InputMode mode, qint64 count)
{
    const OpenedSource opened = openSampleSource(path, mode, 1, 0, -1);
    std::vector<quint8> bits;
    if (opened.status != LoadStatus::Loaded || !opened.source)
        return bits;
    // A text file's first megabytes are indexed on opening: enough here.
    bits.resize(size_t(std::max<qint64>(std::min(count, opened.source->readySamples()), 0)));
    bits.resize(size_t(std::max<qint64>(opened.source->read(0, qint64(bits.size()), bits.data()), 0)));
    return bits;
}
