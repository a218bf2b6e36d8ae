/*
 * Sets up and feeds the analyser. prepare derives decimation, lag range, window and filters from
 * the rate and clears all running state. pushSample filters each sample, stores it at full rate
 * and keeps every decimation-th one. It runs analyse every 128 decimated samples once 1024 have
 * arrived. prepare must run before the first pushSample, because the full-rate ring starts empty.
 */
#include "PitchAnalyser.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
    int nextPowerOfTwoAtLeast (int needed) noexcept
    {
        int size = 1;
        while (size < needed)
            size *= 2;
        return size;
    }
}

void PitchAnalyser::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // At 44.1 kHz decimation is round(3.675) = 4, giving a decimated rate of 11025 Hz.
    decimation = (int) std::lround (newSampleRate / 12000.0);
    if (decimation < 1)
        decimation = 1;
    decimatedRate = newSampleRate / decimation;

    minLag = (int) std::floor (decimatedRate / 2000.0);
    if (minLag < 2)
        minLag = 2;

    // At 12000 Hz the longest period is 400, so maxLag is 401 and windowLength 623, together
    // filling the 1024-sample frame.
    const int longestPeriod = (int) std::ceil (decimatedRate / 30.0);
    if (longestPeriod + 1 < maxLagLimit)
    {
        maxLag = longestPeriod + 1;
        windowLength = 1023 - longestPeriod;
    }
    else
    {
        maxLag = maxLagLimit;
        windowLength = frameLength - maxLagLimit;
    }

    // assign() keeps the existing storage whenever it is large enough, so a
    // change to a lower rate never reallocates.
    fullRateRing.assign ((size_t) nextPowerOfTwoAtLeast (1028 * decimation + 8), 0.0f);

    designBiquad (highPass, FilterKind::highPass, 20.0, 0.70710678, newSampleRate);
    const double lowPassCorner = std::min (0.4 * decimatedRate, 5000.0);
    designBiquad (lowPass1, FilterKind::lowPass, lowPassCorner, 0.5412, newSampleRate);
    designBiquad (lowPass2, FilterKind::lowPass, lowPassCorner, 1.30656, newSampleRate);

    std::fill (std::begin (decimatedRing), std::end (decimatedRing), 0.0f);
    decimatedWritePos = 0;
    fullRateWritePos = 0;
    decimatedCount = 0;
    hopCounter = 0;
    decimationPhase = 0;
    std::fill (std::begin (recentFrequencies), std::end (recentFrequencies), 0.0);
    recentWritePos = 0;
    recentCount = 0;
    missCount = 0;
    heldFrequency = 0.0;
    highPass.clearState();
    lowPass1.clearState();
    lowPass2.clearState();
    aperiodicity = 1.0;
}

void PitchAnalyser::pushSample (float x) noexcept
{
    double v = highPass.process ((double) x);
    v = lowPass1.process (v);
    v = lowPass2.process (v);

    const auto filtered = (float) v;
    fullRateRing[(size_t) fullRateWritePos] = filtered;
    // The mask works only because prepare sizes the ring to a power of two.
    fullRateWritePos = (fullRateWritePos + 1) & ((int) fullRateRing.size() - 1);

    if (++decimationPhase < decimation)
        return;

    decimationPhase = 0;
    decimatedRing[decimatedWritePos] = filtered;
    decimatedWritePos = (decimatedWritePos + 1) & (decimatedRingSize - 1);

    if (decimatedCount < decimatedRingSize)
        ++decimatedCount;

    if (++hopCounter < hopLength)
        return;

    hopCounter = 0;
    if (decimatedCount < frameLength)
        return;

    analyse();
}

void PitchAnalyser::analyse() noexcept
{
    updateReading (estimateFrequency());
}
