/*
 * Gives the eight-lane AVX-512 difference function and its runtime check. Each pass of the outer
 * loop covers 32 consecutive lags with four independent accumulators. Every lane sums its own
 * lag's squared differences in the same k order as the plain loop.
 */
#include "DifferenceKernels.h"

#if VELKORIN_HAS_AVX2_KERNELS

#include <immintrin.h>

#if defined (_MSC_VER) && ! defined (__clang__)
 #include <intrin.h>
 #define VELKORIN_AVX512
#else
 #define VELKORIN_AVX512 __attribute__ ((target ("avx512f")))
#endif

// The difference function eight double lanes wide. The refinement keeps the
// AVX2 loop: it compares only a dozen lags, too few to fill these lanes.
namespace avx512Kernels
{
namespace
{
    constexpr int lagsPerBlock = 32;   // four vectors of eight lags

    VELKORIN_AVX512 inline __m512d squareAndAdd (__m512d sum, __m512d diff) noexcept
    {
        return _mm512_add_pd (sum, _mm512_mul_pd (diff, diff));
    }
}

bool isSupported() noexcept
{
   #if defined (_MSC_VER) && ! defined (__clang__)
    int info[4];
    __cpuid (info, 1);
    const bool osSavesZmm = (info[2] & (1 << 27)) != 0 && (_xgetbv (0) & 0xe6) == 0xe6;
    __cpuidex (info, 7, 0);
    return osSavesZmm && (info[1] & (1 << 16)) != 0;
   #else
    return __builtin_cpu_supports ("avx512f");
   #endif
}

VELKORIN_AVX512 void differenceFunction (const float* frame, int windowLength, int maxLag, double* d) noexcept
{
    // The 32 zeros of padding absorb reads up to 30 slots past `used`, so windowLength + maxLag
    // must stay within 1024. PitchAnalyser's frame meets this exactly: 623 + 401 or 512 + 512.
    alignas (64) double x[1024 + lagsPerBlock] {};
    const int used = windowLength + maxLag;
    for (int i = 0; i < used; ++i)
        x[i] = (double) frame[i];

    // With maxLag 401 the loop runs for firstLag 1, 33, ..., 385. That is thirteen blocks, and the
    // last computes lags 385 to 416 but stores only up to 401.
    for (int firstLag = 1; firstLag <= maxLag; firstLag += lagsPerBlock)
    {
        __m512d sum0 = _mm512_setzero_pd(), sum1 = sum0, sum2 = sum0, sum3 = sum0;
        const double* compared = x + firstLag;

        for (int k = 0; k < windowLength; ++k)
        {
            const __m512d reference = _mm512_set1_pd (x[k]);
            sum0 = squareAndAdd (sum0, _mm512_sub_pd (reference, _mm512_loadu_pd (compared + k)));
            sum1 = squareAndAdd (sum1, _mm512_sub_pd (reference, _mm512_loadu_pd (compared + k + 8)));
            sum2 = squareAndAdd (sum2, _mm512_sub_pd (reference, _mm512_loadu_pd (compared + k + 16)));
            sum3 = squareAndAdd (sum3, _mm512_sub_pd (reference, _mm512_loadu_pd (compared + k + 24)));
        }

        alignas (64) double sums[lagsPerBlock];
        _mm512_store_pd (sums, sum0);
        _mm512_store_pd (sums + 8, sum1);
        _mm512_store_pd (sums + 16, sum2);
        _mm512_store_pd (sums + 24, sum3);

        for (int i = 0; i < lagsPerBlock && firstLag + i <= maxLag; ++i)
            d[firstLag + i] = sums[i];
    }
}
}

#endif
