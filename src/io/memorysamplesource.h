#ifndef VARNEL_MEMORYSAMPLESOURCE_H
#define VARNEL_MEMORYSAMPLESOURCE_H

#include "samplesource.h"
#include "samplevector.h"

// Samples read into memory by a load: files under the in-memory threshold.
class MemorySampleSource final : public SampleSource
{
public:
    explicit MemorySampleSource(SampleVector samples, int bitsPerSample);

    qint64 sampleCount() const override { return samples.size(); }
    int bitsPerSample() const override { return bits; }
    qint64 read(qint64 first, qint64 count, quint8 *out) const override;

    // The whole buffer, for the hot loops that scan all of it at once.
    const SampleVector &data() const { return samples; }

private:
    const SampleVector samples;
    const int bits = 1;
};

#endif // VARNEL_MEMORYSAMPLESOURCE_H
