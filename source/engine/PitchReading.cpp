/*
 * Turns each frequency estimate, accepted or missed, into the held reading: the median of the last
 * three estimates, cleared after two misses in a row. That reading is then scored for stability
 * from its recent track in cents and the analyser's aperiodicity. updateReading drives the whole
 * path and ends in publish, which stores frequency and stability as floats and appends both to the
 * history.
 */
#include "PitchAnalyser.h"

#include "HistoryPublication.h"

#include <algorithm>
#include <cmath>

void PitchAnalyser::updateReading (double acceptedFrequency) noexcept
{
    // A NaN estimate fails this test and counts as a miss.
    if (acceptedFrequency > 0.0)
    {
        missCount = 0;
        recentFrequencies[recentWritePos] = acceptedFrequency;
        recentWritePos = (recentWritePos + 1) % 3;
        recentCount = std::min (recentCount + 1, 3);

        if (recentCount == 3)
        {
            double sorted[3] = { recentFrequencies[0], recentFrequencies[1], recentFrequencies[2] };
            std::sort (std::begin (sorted), std::end (sorted));
            // The median of three drops one stray estimate: 440, 445 and 880 hold 445.
            heldFrequency = sorted[1];
        }
        else
        {
            heldFrequency = acceptedFrequency;
        }
    }
    else
    {
        // Only "two misses in a row" matters, so the count stops there.
        missCount = std::min (missCount + 1, 2);
        if (missCount >= 2)
        {
            heldFrequency = 0.0;
            recentCount = 0;
        }
    }

    publish (scoreStability());
}

double PitchAnalyser::scoreStability() noexcept
{
    if (! (heldFrequency > 0.0))
    {
        centsCount = 0;
        return 0.0;
    }

    // Only min(count, 8) and count mod 8 are ever used, so the count is kept
    // below 16 to rule out overflow on endless input.
    if (centsCount >= 2 * centsHistorySize)
        centsCount -= centsHistorySize;

    centsHistory[centsCount % centsHistorySize] = 1200.0 * std::log2 (heldFrequency);
    const int n = ++centsCount;
    const int m = std::min (n, centsHistorySize);
    const auto cents = [this] (int i) { return centsHistory[i % centsHistorySize]; };

    double jitter = 0.0;
    if (m > 2)
    {
        double sum = 0.0;
        // Each term is how far a value sits from the midpoint of its two neighbours. A steady
        // glide of 0, 10, 20 cents adds 0, while 0, 10, 0 adds 10, which drives the jitter weight
        // to 0.
        for (int j = 1; j <= m - 2; ++j)
            sum += std::abs (cents (n - 1 - j) - (cents (n - 2 - j) + cents (n - j)) * 0.5);
        jitter = sum / (m - 2);
    }

    const double periodicityWeight = std::clamp (1.0 - 4.0 * aperiodicity, 0.0, 1.0);
    const double jitterWeight = std::clamp (1.0 - jitter / 10.0, 0.0, 1.0);
    const double fillWeight = 0.25 * m < 1.0 ? 0.25 * m : 1.0;
    return (periodicityWeight * jitterWeight) * fillWeight;
}

void PitchAnalyser::publish (double stabilityScore) noexcept
{
    const auto publishedFrequency = (float) heldFrequency;
    const auto publishedStability = (float) stabilityScore;
    frequency.store (publishedFrequency);
    stability.store (publishedStability);

    appendHistoryEntry (frequencyHistory, stabilityHistory, historyCount, publishedFrequency, publishedStability);
}
