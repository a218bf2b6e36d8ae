#include "DifferenceKernels.h"
#include "PitchAnalyser.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Interpolated offset of the minimum between three neighbouring values of
    // the normalised difference function, limited to one lag either way.
    double coarseOffset (double y0, double y1, double y2) noexcept
    {
        const double den = ((y1 * 2.0 - y2) - y0) * 2.0;
        const double offset = std::abs (den) > 1e-12 ? (y2 - y0) / den : 0.0;
        return std::clamp (offset, -1.0, 1.0);
    }
}

double PitchAnalyser::estimateFrequency() noexcept
{
    const int start = (decimatedWritePos - frameLength) & (decimatedRingSize - 1);
    for (int k = 0; k < frameLength; ++k)
        analysisFrame[k] = decimatedRing[(start + k) & (decimatedRingSize - 1)];

    float peak = 0.0f;
    for (float sample : analysisFrame)
        peak = std::max (peak, std::abs (sample));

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
        normalisedDifference[lag] = running > 0.0 ? (lag * d) / running : 1.0;
    }

    int lag = minLag;
    while (lag <= maxLag - 1 && ! (normalisedDifference[lag] < periodThreshold))
        ++lag;
    if (lag > maxLag - 1)
        return 0.0;

    while (lag + 1 <= maxLag - 1 && normalisedDifference[lag] > normalisedDifference[lag + 1])
        ++lag;

    const double y1 = normalisedDifference[lag];
    const double offset = coarseOffset (normalisedDifference[lag - 1], y1, normalisedDifference[lag + 1]);
    aperiodicity = y1 > 0.0 ? y1 : 0.0;

    const double coarsePeriod = lag + offset;
    double residual = 1.0;
    double period = refinePeriod (coarsePeriod * decimation, residual);

    double frequencyHz;
    if (period > 0.0)
    {
        if (sampleRate / (0.5 * period) <= maxFrequency)
        {
            double octaveResidual = 1.0;
            const double halfPeriod = refinePeriod (0.5 * period, octaveResidual);
            if (halfPeriod > 0.0 && octaveResidual < periodThreshold)
                period = halfPeriod;
        }
        frequencyHz = sampleRate / period;
    }
    else
    {
        frequencyHz = decimatedRate / coarsePeriod;
    }

    return (frequencyHz >= minFrequency && frequencyHz <= maxFrequency) ? frequencyHz : 0.0;
}

double PitchAnalyser::refinePeriod (double periodEstimate, double& residual) const noexcept
{
    residual = 1.0;

    const int lo = std::max (2, (int) std::floor (periodEstimate) - decimation - 1);
    const int hi = (int) std::ceil (periodEstimate) + decimation + 1;
    if (hi - lo + 1 > maxRefinementCandidates || lo > hi)
        return -1.0;

    const int length = decimation * windowLength;
    const int mask = (int) fullRateRing.size() - 1;
    const int start = fullRateWritePos - hi - length;
    const float* ring = fullRateRing.data();

    double differences[maxRefinementCandidates];
    lagDifferences (ring, mask, start, length, lo, hi - lo + 1, differences);

    int best = lo;
    for (int lag = lo + 1; lag <= hi; ++lag)
        if (differences[lag - lo] < differences[best - lo])
            best = lag;

    if (best == lo || best == hi)
        return -1.0;

    const double energy = pairEnergy (ring, mask, start, length, best);
    const double atBest = differences[best - lo];
    residual = energy > 0.0 ? atBest / energy : 1.0;

    const double before = differences[best - 1 - lo];
    const double after = differences[best + 1 - lo];
    const double den = (before - 2.0 * atBest) + after;
    double t = 0.0;
    if (den > 0.0)
        t = std::clamp (((before - after) * 0.5) / den, -0.5, 0.5);

    return best + t;
}
