#include "DifferenceKernels.h"

namespace plainKernels
{
    void differenceFunction (const float* frame, int windowLength, int maxLag, double* d) noexcept
    {
        for (int lag = 1; lag <= maxLag; ++lag)
        {
            double sum = 0.0;
            for (int k = 0; k < windowLength; ++k)
            {
                const double diff = (double) frame[k] - (double) frame[k + lag];
                sum += diff * diff;
            }
            d[lag] = sum;
        }
    }

    void lagDifferences (const float* ring, int mask, int start, int length,
                         int firstLag, int lagCount, double* out) noexcept
    {
        for (int i = 0; i < lagCount; ++i)
        {
            const int compared = start + firstLag + i;
            double sum = 0.0;
            for (int j = 0; j < length; ++j)
            {
                const auto diff = (double) (ring[(start + j) & mask] - ring[(compared + j) & mask]);
                sum += diff * diff;
            }
            out[i] = sum;
        }
    }
}

namespace
{
    using DifferenceFunction = void (*) (const float*, int, int, double*) noexcept;
    using LagDifferences = void (*) (const float*, int, int, int, int, int, double*) noexcept;

    struct Kernels
    {
        DifferenceFunction differenceFunction = plainKernels::differenceFunction;
        LagDifferences lagDifferences = plainKernels::lagDifferences;
    };

    // Chosen once when the module loads, so the audio thread never pays for
    // (or locks on) the choice.
    Kernels chooseKernels() noexcept
    {
        Kernels kernels;
       #if VELKORIN_HAS_AVX2_KERNELS
        if (avx2Kernels::isSupported())
        {
            kernels.differenceFunction = avx2Kernels::differenceFunction;
            kernels.lagDifferences = avx2Kernels::lagDifferences;
        }
       #endif
        return kernels;
    }

    const Kernels kernels = chooseKernels();
}

void differenceFunction (const float* frame, int windowLength, int maxLag, double* d) noexcept
{
    kernels.differenceFunction (frame, windowLength, maxLag, d);
}

void lagDifferences (const float* ring, int mask, int start, int length,
                     int firstLag, int lagCount, double* out) noexcept
{
    kernels.lagDifferences (ring, mask, start, length, firstLag, lagCount, out);
}

double pairEnergy (const float* ring, int mask, int start, int length, int lag) noexcept
{
    double energy = 0.0;
    for (int j = 0; j < length; ++j)
    {
        const auto compared = (double) ring[(start + lag + j) & mask];
        const auto reference = (double) ring[(start + j) & mask];
        energy += compared * compared + reference * reference;
    }
    return energy;
}
