/*
 * Estimates one frequency from the newest decimated frame. It checks for silence, builds a
 * mean-normalised difference function and takes the first lag below the threshold. That lag is
 * walked down to its local minimum and interpolated, then refined at full rate, and the octave
 * above is tested. The result is in hertz, or 0 for silence, no crossing or an out-of-range value.
 * aperiodicity is left at 1 for the first two cases and otherwise holds the coarse minimum's
 * depth.
 */
#include "PitchEstimation.h"

#include "DifferenceKernels.h"
#include "PitchAnalyser.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace pitchEstimation
{
    int findThresholdLag (const double* normalisedDifference, int minLag, int maxLag) noexcept
    {
        // Stopping at maxLag - 1 lets the descent and coarseOffset read lag + 1 inside the array.
        for (int lag = minLag; lag <= maxLag - 1; ++lag)
            if (normalisedDifference[lag] < PitchAnalyser::periodThreshold)
                return lag;
        return -1;
    }

    int descendToMinimum (const double* normalisedDifference, int lag, int maxLag) noexcept
    {
        while (lag + 1 <= maxLag - 1 && normalisedDifference[lag] > normalisedDifference[lag + 1])
            ++lag;
        return lag;
    }

    double coarseOffset (double y0, double y1, double y2) noexcept
    {
        // No test of the curvature's sign: a coarse minimum is refined later.
        const double den = ((y1 * 2.0 - y2) - y0) * 2.0;
        // Example: 0.3, 0.1, 0.2 give den -0.6 and offset 0.167, toward the lower neighbour; a
        // flat triple gives 0.
        const double offset = std::abs (den) > 1e-12 ? (y2 - y0) / den : 0.0;
        return std::clamp (offset, -1.0, 1.0);
    }

    double refinedOffset (double before, double atBest, double after) noexcept
    {
        const double den = (before - 2.0 * atBest) + after;
        if (! (den > 0.0))
            return 0.0;
        // Example: 4, 1, 2 give den 4 and offset 0.25. Written as not-greater, so a NaN den also
        // yields 0.
        return std::clamp (((before - after) * 0.5) / den, -0.5, 0.5);
    }

    bool acceptsOctaveAbove (double halfPeriod, double residual) noexcept
    {
        return halfPeriod > 0.0 && residual < PitchAnalyser::periodThreshold;
    }

    bool isWithinRange (double frequency) noexcept
    {
        return frequency >= PitchAnalyser::minFrequency && frequency <= PitchAnalyser::maxFrequency;
    }
}

using namespace pitchEstimation;

double PitchAnalyser::estimateFrequency() noexcept
{
    // The newest frameLength samples, oldest first: two straight runs of
    // the ring, split where it wraps.
    const int start = (decimatedWritePos - frameLength) & (decimatedRingSize - 1);
    // Example: with decimatedWritePos 100, start is 1124, so 924 samples come from the ring's end
    // and 100 from its start.
    const int firstRun = std::min (frameLength, decimatedRingSize - start);
    std::copy_n (decimatedRing + start, firstRun, analysisFrame);
    std::copy_n (decimatedRing, frameLength - firstRun, analysisFrame + firstRun);

    // The largest magnitude, gathered in eight lanes so that the compiler
    // can vectorise it; the maximum does not depend on the order.
    float lanePeaks[8] {};
    for (int k = 0; k < frameLength; k += 8)
        for (int lane = 0; lane < 8; ++lane)
            lanePeaks[lane] = std::max (lanePeaks[lane], std::abs (analysisFrame[k + lane]));
    const float peak = *std::max_element (std::begin (lanePeaks), std::end (lanePeaks));

    aperiodicity = 1.0;
    if (! (peak > silenceThreshold))
        return 0.0;

    // normalisedDifference first receives the raw differences, then is
    // normalised in place by their running mean.
    differenceFunction (analysisFrame, windowLength, maxLag, normalisedDifference);
    normalisedDifference[0] = 1.0;
    double running = 0.0;
    for (int lag = 1; lag <= maxLag; ++lag)
    {
        const double d = normalisedDifference[lag];
        running = running + d;
        // Each difference is divided by the mean of those up to its lag, so values near 0 mark a
        // period. A zero running sum gives 1.
        normalisedDifference[lag] = running > 0.0 ? (lag * d) / running : 1.0;
    }

    const int crossing = findThresholdLag (normalisedDifference, minLag, maxLag);
    if (crossing < 0)
        return 0.0;

    const int lag = descendToMinimum (normalisedDifference, crossing, maxLag);

    const double y1 = normalisedDifference[lag];
    const double offset = coarseOffset (normalisedDifference[lag - 1], y1, normalisedDifference[lag + 1]);
    aperiodicity = y1 > 0.0 ? y1 : 0.0;

    const double coarsePeriod = lag + offset;
    // Scaled to full-rate samples, e.g. lag 109.3 at decimation 4 becomes 437.2.
    double period = refinePeriod (coarsePeriod * decimation, nullptr);

    double frequencyHz;
    if (period > 0.0)
    {
        // The octave above is tried only if it stays within maxFrequency: at 48 kHz, period 96
        // gives 1000 Hz and is tested.
        if (sampleRate / (0.5 * period) <= maxFrequency)
        {
            double octaveResidual = 1.0;
            const double halfPeriod = refinePeriod (0.5 * period, octaveResidual);
            if (acceptsOctaveAbove (halfPeriod, octaveResidual))
                period = halfPeriod;
        }
        frequencyHz = sampleRate / period;
    }
    else
    {
        frequencyHz = decimatedRate / coarsePeriod;
    }

    return isWithinRange (frequencyHz) ? frequencyHz : 0.0;
}

double PitchAnalyser::refinePeriod (double periodEstimate, double& residual) const noexcept
{
    return refinePeriod (periodEstimate, &residual);
}

// With residual null the energy sum, a long serial chain, is skipped: the
// first refinement's residual decides nothing.
double PitchAnalyser::refinePeriod (double periodEstimate, double* residual) const noexcept
{
    if (residual != nullptr)
        *residual = 1.0;

    // At decimation 4 and estimate 437.2 the candidates are lags 432 to 443, twelve in all.
    const int lo = std::max (2, (int) std::floor (periodEstimate) - decimation - 1);
    const int hi = (int) std::ceil (periodEstimate) + decimation + 1;
    if (hi - lo + 1 > maxRefinementCandidates || lo > hi)
        return -1.0;

    const int length = decimation * windowLength;
    const int mask = (int) fullRateRing.size() - 1;
    // Places the window so that the longest candidate's lagged samples end at the newest full-rate
    // sample.
    const int start = fullRateWritePos - hi - length;
    const float* ring = fullRateRing.data();

    double differences[maxRefinementCandidates];
    lagDifferences (ring, mask, start, length, lo, hi - lo + 1, differences);

    int best = lo;
    for (int lag = lo + 1; lag <= hi; ++lag)
        if (differences[lag - lo] < differences[best - lo])
            best = lag;

    // A minimum at either end has no neighbour on one side for the parabola, so failure is
    // reported as -1.
    if (best == lo || best == hi)
        return -1.0;

    const double atBest = differences[best - lo];
    if (residual != nullptr)
    {
        const double energy = pairEnergy (ring, mask, start, length, best);
        *residual = energy > 0.0 ? atBest / energy : 1.0;
    }

    return best + refinedOffset (differences[best - 1 - lo], atBest, differences[best + 1 - lo]);
}
