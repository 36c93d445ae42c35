#ifndef VARNEL_REALFFT_H
#define VARNEL_REALFFT_H

#include <fftw3.h>

// A real forward and inverse transform of one size on buffers it owns
// (FFTW3). Plans are made and destroyed under one lock, since only
// fftw_execute is safe to call from several threads at once.
class RealFft
{
public:
    explicit RealFft(int size);
    ~RealFft();
    RealFft(const RealFft &) = delete;
    RealFft &operator=(const RealFft &) = delete;

    int size() const { return length; }
    int spectrumSize() const { return length / 2 + 1; }
    double *samples() { return real; }
    fftw_complex *spectrum() { return complex; }

    // samples -> spectrum.
    void forward();
    // spectrum -> samples, scaled by size() (FFTW does not normalise); the
    // spectrum is overwritten.
    void inverse();

private:
    int length = 0;
    double *real = nullptr;
    fftw_complex *complex = nullptr;
    fftw_plan forwardPlan = nullptr;
    fftw_plan inversePlan = nullptr;
};

#endif // VARNEL_REALFFT_H
