/*
 * Holds the portable difference loops and sends every call of differenceFunction and
 * lagDifferences through a table of function pointers filled when the module loads. kernelsFor
 * builds that table from a KernelSet, fastestKernelSet tries AVX-512 and then AVX2, and
 * useKernelSet replaces the table only with a set the processor supports. pairEnergy has a single
 * loop and is not dispatched.
 */
#include "DifferenceKernels.h"

#include <initializer_list>

namespace plainKernels
{
    // Each sum starts at zero and runs k upward, the order the vectorised loops keep lane by lane;
    // d[0] is never written.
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
                // Indices pass through the mask, so a negative start still wraps: with mask 4095,
                // start -10 reads slot 4086.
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

    // Starts from the plain pointers and upgrades only what the set covers, so avx512 pairs the
    // AVX-512 difference function with the AVX2 lagDifferences.
    Kernels kernelsFor (KernelSet set) noexcept
    {
        Kernels kernels;
       #if VELKORIN_HAS_AVX2_KERNELS
        if (set != KernelSet::plain)
        {
            kernels.differenceFunction = avx2Kernels::differenceFunction;
            kernels.lagDifferences = avx2Kernels::lagDifferences;
        }
        // The refinement compares only a dozen lags, too few to fill eight
        // lanes, so it keeps the AVX2 loop.
        if (set == KernelSet::avx512)
            kernels.differenceFunction = avx512Kernels::differenceFunction;
       #endif
        return kernels;
    }

    // Chosen once when the module loads, so the audio thread never pays for
    // (or locks on) the choice.
    Kernels kernels = kernelsFor (fastestKernelSet());
}

// AVX-512 also needs AVX2, because that set still runs the AVX2 refinement loop; without built
// vector kernels both report unsupported.
bool isKernelSetSupported (KernelSet set) noexcept
{
    switch (set)
    {
       #if VELKORIN_HAS_AVX2_KERNELS
        case KernelSet::avx2:   return avx2Kernels::isSupported();
        case KernelSet::avx512: return avx2Kernels::isSupported() && avx512Kernels::isSupported();
       #else
        case KernelSet::avx2:
        case KernelSet::avx512: return false;
       #endif
        case KernelSet::plain:  break;
    }
    return true;
}

KernelSet fastestKernelSet() noexcept
{
    for (auto set : { KernelSet::avx512, KernelSet::avx2 })
        if (isKernelSetSupported (set))
            return set;
    return KernelSet::plain;
}

// An unsupported set is ignored and the current table stays.
void useKernelSet (KernelSet set) noexcept
{
    if (isKernelSetSupported (set))
        kernels = kernelsFor (set);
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

// Serves as the refinement's residual denominator: since (a - b)^2 <= 2(a^2 + b^2), the difference
// at the same lag divided by this energy stays near 0 to 2.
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
