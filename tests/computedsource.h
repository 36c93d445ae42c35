#ifndef VARNEL_COMPUTEDSOURCE_H
#define VARNEL_COMPUTEDSOURCE_H

#include "samplesource.h"

#include <algorithm>
#include <atomic>

// A source of any length that stores nothing: sample k is k mod 7, and the
// samples from `ready` on are pending. It counts what its readers fetched.
class ComputedSource final : public SampleSource
{
public:
    ComputedSource(qint64 count, qint64 ready)
        : count(count)
        , ready(std::min(ready, count))
    {}

    static int valueOf(qint64 index) { return int(index % 7); }

    qint64 sampleCount() const override { return count; }
    qint64 readySamples() const override { return ready; }
    int bitsPerSample() const override { return 3; }
    qint64 read(qint64 first, qint64 wanted, quint8 *out) const override
    {
        if (first < 0 || wanted <= 0 || first >= ready)
            return 0;
        const qint64 n = std::min(wanted, ready - first);
        for (qint64 i = 0; i < n; ++i)
            out[i] = quint8(valueOf(first + i));
        samplesRead += n;
        return n;
    }

    qint64 readCount() const { return samplesRead; }

private:
    const qint64 count;
    const qint64 ready;
    mutable std::atomic<qint64> samplesRead{0};
};

#endif // VARNEL_COMPUTEDSOURCE_H
