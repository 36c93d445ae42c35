#include "lagcorrelation.h"
#include "realfft.h"

#include <algorithm>

ChunkPlan planChunks(qint64 chars, qint64 largestPeriod, qint64 budget)
{
    ChunkPlan plan;
    qint64 length = qint64(1) << 16;
    while (length < 4 * largestPeriod)
        length *= 2;
    if (length >= chars) {
        plan.length = chars;
        plan.count = chars > 0 ? 1 : 0;
        return plan;
    }
    plan.length = length;
    plan.count = int(std::clamp<qint64>(budget / length, 1, chars / length));
    return plan;
}

qint64 chunkStart(const ChunkPlan &plan, int index, qint64 chars)
{
    if (plan.count <= 1)
        return 0;
    return qint64(double(chars - plan.length) * index / (plan.count - 1));
}

bool spreadAutocorrelation(const CharSignal &signal, double mean, const ChunkPlan &plan, LagCorrelation &out,
                           const std::function<bool()> &keepGoing)
{
    const qint64 lags = plan.length / 2 + 1;
    // Zero padding to length + lags - 1 keeps the circular correlation of
    // the transform from wrapping into the lags read. Three quarters of a
    // power of two transforms about as fast per point and fits a chunk of a
    // power of two and its half lags exactly, where the power of two is a
    // third longer.
    const qint64 needed = plan.length + lags - 1;
    int size = 2;
    while (size < needed)
        size *= 2;
    if (size % 4 == 0 && 3 * qint64(size / 4) >= needed)
        size = 3 * (size / 4);
    RealFft fft(size);
    std::vector<double> power(size_t(fft.spectrumSize()), 0.0);
    for (int c = 0; c < plan.count; ++c) {
        if (keepGoing && !keepGoing())
            return false;
        double *in = fft.samples();
        signal.extract(chunkStart(plan, c, signal.size()), plan.length, mean, in);
        std::fill(in + plan.length, in + size, 0.0);
        fft.forward();
        const fftw_complex *spectrum = fft.spectrum();
        for (int k = 0; k < fft.spectrumSize(); ++k)
            power[size_t(k)] += spectrum[k][0] * spectrum[k][0] + spectrum[k][1] * spectrum[k][1];
    }
    fftw_complex *spectrum = fft.spectrum();
    for (int k = 0; k < fft.spectrumSize(); ++k) {
        spectrum[k][0] = power[size_t(k)];
        spectrum[k][1] = 0.0;
    }
    fft.inverse();
    const double *sums = fft.samples();
    out.r.assign(size_t(lags), 0.0);
    out.pairs.assign(size_t(lags), 0.0);
    for (qint64 l = 0; l < lags; ++l)
        out.pairs[size_t(l)] = double(plan.count) * double(plan.length - l);
    // Each lag is averaged over its own pairs, so long lags are not damped.
    const double zero = sums[0] / out.pairs[0];
    if (!(zero > 1e-12))
        return false;
    for (qint64 l = 0; l < lags; ++l)
        out.r[size_t(l)] = sums[l] / out.pairs[size_t(l)] / zero;
    return true;
}
