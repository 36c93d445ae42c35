#ifndef VARNEL_CHARSIGNAL_H
#define VARNEL_CHARSIGNAL_H

#include <QtGlobal>

// The loaded samples read back as their characters: sample i of N
// characters holds characters i*N .. i*N+N-1, most significant bit first.
// A frame whose length is fractional in samples can be whole in characters,
// so the period search works on characters and reports in samples.
class CharSignal
{
public:
    CharSignal(const quint8 *samples, qint64 sampleCount, int bitsPerSample)
        : data(samples)
        , count(sampleCount)
        , bits(bitsPerSample)
    {}

    qint64 size() const { return count * bits; }
    int bitsPerSample() const { return bits; }

    int at(qint64 i) const
    {
        if (bits == 1)
            return data[i] & 1;
        return (data[i / bits] >> (bits - 1 - int(i % bits))) & 1;
    }

    // Characters [first, first + length) minus `mean` into `out`.
    void extract(qint64 first, qint64 length, double mean, double *out) const
    {
        if (bits == 1) {
            const quint8 *in = data + first;
            for (qint64 i = 0; i < length; ++i)
                out[i] = double(in[i] & 1) - mean;
            return;
        }
        for (qint64 i = 0; i < length; ++i)
            out[i] = double(at(first + i)) - mean;
    }

    // Adds characters [first, first + length) minus `mean` to `sums`.
    void accumulate(qint64 first, qint64 length, double mean, double *sums) const
    {
        if (bits == 1) {
            const quint8 *in = data + first;
            for (qint64 i = 0; i < length; ++i)
                sums[i] += double(in[i] & 1) - mean;
            return;
        }
        for (qint64 i = 0; i < length; ++i)
            sums[i] += double(at(first + i)) - mean;
    }

    // How many of characters [first, first + length) are 1.
    qint64 ones(qint64 first, qint64 length) const
    {
        qint64 sum = 0;
        if (bits == 1) {
            const quint8 *in = data + first;
            for (qint64 i = 0; i < length; ++i)
                sum += in[i] & 1;
            return sum;
        }
        for (qint64 i = 0; i < length; ++i)
            sum += at(first + i);
        return sum;
    }

private:
    const quint8 *data = nullptr;
    qint64 count = 0;
    int bits = 1;
};

#endif // VARNEL_CHARSIGNAL_H
