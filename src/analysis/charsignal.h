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
        forEach(first, length, [&](qint64 i, int c) { out[i] = double(c) - mean; });
    }

    // Adds characters [first, first + length) minus `mean` to `sums`.
    void accumulate(qint64 first, qint64 length, double mean, double *sums) const
    {
        forEach(first, length, [&](qint64 i, int c) { sums[i] += double(c) - mean; });
    }

    // How many of characters [first, first + length) are 1.
    qint64 ones(qint64 first, qint64 length) const
    {
        qint64 sum = 0;
        forEach(first, length, [&](qint64, int c) { sum += c; });
        return sum;
    }

    // Characters [first, first + length), up to 32, as one number, the
    // first most significant: a byte from 8 of them.
    quint32 word(qint64 first, int length) const
    {
        quint32 value = 0;
        forEach(first, length, [&](qint64, int c) { value = value * 2 + quint32(c); });
        return value;
    }

private:
    // Calls visit(i, character first + i) for i in [0, length) in order,
    // a sample at a time: no division a character.
    template<typename Visit>
    void forEach(qint64 first, qint64 length, const Visit &visit) const
    {
        if (bits == 1) {
            const quint8 *in = data + first;
            for (qint64 i = 0; i < length; ++i)
                visit(i, in[i] & 1);
            return;
        }
        qint64 sample = first / bits;
        int bit = int(first % bits);
        for (qint64 i = 0; i < length; ++sample, bit = 0) {
            const int value = data[sample];
            for (; bit < bits && i < length; ++bit, ++i)
                visit(i, (value >> (bits - 1 - bit)) & 1);
        }
    }

    const quint8 *data = nullptr;
    qint64 count = 0;
    int bits = 1;
};

#endif // VARNEL_CHARSIGNAL_H
