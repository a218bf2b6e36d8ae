#include "DifferenceKernels.h"

#if VELKORIN_HAS_AVX2_KERNELS

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#if defined (_MSC_VER) && ! defined (__clang__)
 #include <intrin.h>
 #define VELKORIN_AVX2
 #define VELKORIN_AVX2_FMA
#else
 #define VELKORIN_AVX2 __attribute__ ((target ("avx2")))
 #define VELKORIN_AVX2_FMA __attribute__ ((target ("avx2,fma")))
#endif

namespace avx2Kernels
{
namespace
{
    constexpr int lagsPerBlock = 16;   // four vectors of four lags: enough independent sums to hide the add latency
    constexpr int chunkLength = 1024;  // full-rate samples copied out of the ring at a time
    constexpr int maxLagSpan = 80;     // refinement never compares more candidate lags than this

    VELKORIN_AVX2 inline __m256d squareAndAdd (__m256d sum, __m256d diff) noexcept
    {
        return _mm256_add_pd (sum, _mm256_mul_pd (diff, diff));
    }

    // The square of a single-precision value is exact in double precision
    // (24 significant bits give at most 48), so fusing it with the add
    // rounds exactly as the separate multiply and add do.
    VELKORIN_AVX2_FMA inline __m256d addSquareOfWidenedFloat (__m256d sum, __m128 diff) noexcept
    {
        const __m256d wide = _mm256_cvtps_pd (diff);
        return _mm256_fmadd_pd (wide, wide, sum);
    }

    // Copies x[start .. start + count) out of the ring into contiguous
    // memory: at most two straight runs, split where the ring wraps.
    void copyFromRing (const float* ring, int mask, int start, int count, float* dest) noexcept
    {
        while (count > 0)
        {
            const int from = start & mask;
            const int run = std::min (count, mask + 1 - from);
            std::memcpy (dest, ring + from, (size_t) run * sizeof (float));
            dest += run;
            start += run;
            count -= run;
        }
    }
}

bool isSupported() noexcept
{
   #if defined (_MSC_VER) && ! defined (__clang__)
    int info[4];
    __cpuid (info, 1);
    const bool osSavesYmm = (info[2] & (1 << 27)) != 0 && (_xgetbv (0) & 6) == 6;
    const bool fma = (info[2] & (1 << 12)) != 0;
    __cpuidex (info, 7, 0);
    return osSavesYmm && fma && (info[1] & (1 << 5)) != 0;
   #else
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
   #endif
}

VELKORIN_AVX2 void differenceFunction (const float* frame, int windowLength, int maxLag, double* d) noexcept
{
    // The frame in double, padded so that the last block of lags may read
    // past the longest lag; those extra lanes are computed and discarded.
    alignas (32) double x[1024 + lagsPerBlock] {};
    const int used = windowLength + maxLag;
    for (int i = 0; i < used; ++i)
        x[i] = (double) frame[i];

    for (int firstLag = 1; firstLag <= maxLag; firstLag += lagsPerBlock)
    {
        __m256d sum0 = _mm256_setzero_pd(), sum1 = sum0, sum2 = sum0, sum3 = sum0;
        const double* compared = x + firstLag;

        for (int k = 0; k < windowLength; ++k)
        {
            const __m256d reference = _mm256_broadcast_sd (x + k);
            sum0 = squareAndAdd (sum0, _mm256_sub_pd (reference, _mm256_loadu_pd (compared + k)));
            sum1 = squareAndAdd (sum1, _mm256_sub_pd (reference, _mm256_loadu_pd (compared + k + 4)));
            sum2 = squareAndAdd (sum2, _mm256_sub_pd (reference, _mm256_loadu_pd (compared + k + 8)));
            sum3 = squareAndAdd (sum3, _mm256_sub_pd (reference, _mm256_loadu_pd (compared + k + 12)));
        }

        alignas (32) double sums[lagsPerBlock];
        _mm256_store_pd (sums, sum0);
        _mm256_store_pd (sums + 4, sum1);
        _mm256_store_pd (sums + 8, sum2);
        _mm256_store_pd (sums + 12, sum3);

        for (int i = 0; i < lagsPerBlock && firstLag + i <= maxLag; ++i)
            d[firstLag + i] = sums[i];
    }
}

// Sums for `vectors` (1 to 4) vectors of four lags side by side over one
// chunk of samples, continuing from the sums passed in.
template <int vectors>
VELKORIN_AVX2_FMA void accumulateLagBlock (const float* reference, const float* lagged, int count, __m256d* sums) noexcept
{
    __m256d s[vectors];
    for (int v = 0; v < vectors; ++v)
        s[v] = sums[v];

    for (int j = 0; j < count; ++j)
    {
        const __m128 r = _mm_set1_ps (reference[j]);
        for (int v = 0; v < vectors; ++v)
            s[v] = addSquareOfWidenedFloat (s[v], _mm_sub_ps (r, _mm_loadu_ps (lagged + j + 4 * v)));
    }

    for (int v = 0; v < vectors; ++v)
        sums[v] = s[v];
}

VELKORIN_AVX2_FMA void lagDifferences (const float* ring, int mask, int start, int length,
                                   int firstLag, int lagCount, double* out) noexcept
{
    constexpr int vectorsMax = (maxLagSpan + 3) / 4;
    const int vectors = (lagCount + 3) / 4;
    __m256d sums[vectorsMax];
    for (auto& sum : sums)
        sum = _mm256_setzero_pd();

    alignas (32) float reference[chunkLength];
    alignas (32) float compared[chunkLength + vectorsMax * 4];

    for (int j0 = 0; j0 < length; j0 += chunkLength)
    {
        const int count = length - j0 < chunkLength ? length - j0 : chunkLength;
        copyFromRing (ring, mask, start + j0, count, reference);
        copyFromRing (ring, mask, start + firstLag + j0, count + vectors * 4, compared);

        // Blocks of up to four vectors; five left become three and two, so
        // that no block is a single latency-bound chain unless only one
        // vector is needed at all.
        for (int v = 0; v < vectors;)
        {
            const int left = vectors - v;
            const int block = left == 5 ? 3 : std::min (left, 4);
            switch (block)
            {
                case 1:  accumulateLagBlock<1> (reference, compared + 4 * v, count, sums + v); break;
                case 2:  accumulateLagBlock<2> (reference, compared + 4 * v, count, sums + v); break;
                case 3:  accumulateLagBlock<3> (reference, compared + 4 * v, count, sums + v); break;
                default: accumulateLagBlock<4> (reference, compared + 4 * v, count, sums + v); break;
            }
            v += block;
        }
    }

    alignas (32) double lanes[vectorsMax * 4];
    for (int v = 0; v < vectors; ++v)
        _mm256_store_pd (lanes + 4 * v, sums[v]);
    for (int i = 0; i < lagCount; ++i)
        out[i] = lanes[i];
}
}

#endif
