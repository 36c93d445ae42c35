#ifndef VARNEL_BITTEXTSOURCE_H
#define VARNEL_BITTEXTSOURCE_H

#include "publishedarray.h"
#include "samplesource.h"

#include <memory>

class MappedFile;

// How much of a text-01 file its index pass has counted: the "0" and "1"
// bytes up to the end of each block of the file.
struct BitTextLayout
{
    static constexpr qint64 blockBytes = qint64(64) * 1024;

    std::shared_ptr<const MappedFile> file;
    int bits = 1;
    qint64 startSample = 0;
    // Bit characters up to the end of block b, for the blocks counted.
    std::shared_ptr<const PublishedArray<qint64>> counts;
    qint64 blocks = 0;
    // The pass reached the file's end: the counts are exact.
    bool complete = false;

    qint64 countedBytes() const;
    qint64 readyBits() const { return blocks > 0 ? counts->at(blocks - 1) : 0; }
};

// A text-01 file read through its mapping: sample k is the bitsPerSample
// "0"/"1" bytes from bit character (startSample + k) * bitsPerSample on,
// every other byte skipped. A read goes to the block that holds its first
// bit and counts from there; blocks the pass has not counted are pending.
class MappedBitTextSource final : public SampleSource
{
public:
    explicit MappedBitTextSource(BitTextLayout layout);

    // Exact once the pass is complete; before, the most the file can hold.
    qint64 sampleCount() const override;
    qint64 readySamples() const override;
    int bitsPerSample() const override { return text.bits; }
    qint64 read(qint64 first, qint64 count, quint8 *out) const override;

    const BitTextLayout &layout() const { return text; }

private:
    const BitTextLayout text;
};

#endif // VARNEL_BITTEXTSOURCE_H
