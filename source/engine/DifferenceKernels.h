#pragma once

// The two hot loops of the pitch search. Each sum is accumulated in double
// precision strictly in index order, so every implementation here returns
// bit-identical results; the vectorised ones only run several lags side by
// side. They must be compiled without floating-point contraction: a fused
// multiply-add rounds differently.

// d[lag] = sum over k < windowLength of (x[k] - x[k + lag])^2, each sample
// widened to double before the subtraction, for lag = 1 .. maxLag.
// `frame` holds windowLength + maxLag samples.
void differenceFunction (const float* frame, int windowLength, int maxLag, double* d) noexcept;

// out[i] = sum over j < length of (x[start + j] - x[start + firstLag + i + j])^2
// for i < lagCount, where x[n] is ring[n & mask]; the difference is taken in
// single precision, then widened, squared and summed in double.
void lagDifferences (const float* ring, int mask, int start, int length,
                     int firstLag, int lagCount, double* out) noexcept;

// Sum over j < length of (x[start + lag + j]^2 + x[start + j]^2), in double.
double pairEnergy (const float* ring, int mask, int start, int length, int lag) noexcept;

// Which implementation the three functions above run. The fastest one the
// processor supports is chosen when the module loads; the others exist so
// that they can be checked against each other. Switch only while no
// analysis runs.
enum class KernelSet { plain, avx2, avx512 };
bool isKernelSetSupported (KernelSet set) noexcept;
void useKernelSet (KernelSet set) noexcept;
KernelSet fastestKernelSet() noexcept;

// The straightforward loops: always available, and the reference that the
// vectorised versions are checked against.
namespace plainKernels
{
    void differenceFunction (const float* frame, int windowLength, int maxLag, double* d) noexcept;
    void lagDifferences (const float* ring, int mask, int start, int length,
                         int firstLag, int lagCount, double* out) noexcept;
}

#if defined (__x86_64__) || defined (_M_X64)
 #define VELKORIN_HAS_AVX2_KERNELS 1  // and AVX-512 ones
namespace avx2Kernels
{
    bool isSupported() noexcept;
    void differenceFunction (const float* frame, int windowLength, int maxLag, double* d) noexcept;
    void lagDifferences (const float* ring, int mask, int start, int length,
                         int firstLag, int lagCount, double* out) noexcept;
}

namespace avx512Kernels
{
    bool isSupported() noexcept;
    void differenceFunction (const float* frame, int windowLength, int maxLag, double* d) noexcept;
}
#endif
