/*
 * Plans both transform directions once over a pair of owned FFTW buffers, then reruns those plans
 * on whatever the buffers hold.
 */
#include "realfft.h"

#include <mutex>
#include <new>

namespace {

std::mutex &planLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

RealFft::RealFft(int size)
    : length(size)
{
    real = fftw_alloc_real(size_t(size));
    // Relies on length being set already: size 8 gives 5 bins.
    complex = fftw_alloc_complex(size_t(spectrumSize()));
    if (!real || !complex) {
        // A throwing constructor skips the destructor, so a buffer that was obtained is released
        // here.
        fftw_free(real);
        fftw_free(complex);
        throw std::bad_alloc();
    }
    const std::lock_guard<std::mutex> guard(planLock());
    // FFTW_ESTIMATE: no trial runs over the buffers, so planning is quick
    // and leaves their contents alone.
    forwardPlan = fftw_plan_dft_r2c_1d(size, real, complex, FFTW_ESTIMATE);
    inversePlan = fftw_plan_dft_c2r_1d(size, complex, real, FFTW_ESTIMATE);
}

RealFft::~RealFft()
{
    {
        // Held for the plans only; the buffers are freed after unlocking.
        const std::lock_guard<std::mutex> guard(planLock());
        fftw_destroy_plan(forwardPlan);
        fftw_destroy_plan(inversePlan);
    }
    fftw_free(real);
    fftw_free(complex);
}

void RealFft::forward()
{
    fftw_execute(forwardPlan);
}

void RealFft::inverse()
{
    fftw_execute(inversePlan);
}
