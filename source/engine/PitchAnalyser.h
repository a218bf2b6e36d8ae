#pragma once

#include "Biquad.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Turns a mono input stream into a pitch reading on the audio thread and
// publishes it, without locks, for readers on other threads.
//
// Writer: the audio thread (pushSample and the analyses it runs) and, while
// processing is stopped, prepare() plus the owner's publication reset.
// Readers load `frequency` then `stability`; for the history they load
// `historyCount` (unsigned, wrapping) and take the k-th newest entry from
// slot (count - k) & (historySize - 1), for k = 1 .. min(count, historySize).
struct PitchAnalyser
{
    static constexpr int historySize = 1024;
    static constexpr int decimatedRingSize = 2048;
    static constexpr int frameLength = 1024;
    static constexpr int hopLength = 128;
    static constexpr int maxLagLimit = 512;
    static constexpr int maxRefinementCandidates = 80;
    static constexpr int centsHistorySize = 8;

    static constexpr double minFrequency = 29.0;
    static constexpr double maxFrequency = 2050.0;
    static constexpr double periodThreshold = 0.15;
    static constexpr float silenceThreshold = 0.0001f;

    PitchAnalyser() = default;
    PitchAnalyser (const PitchAnalyser&) = delete;
    PitchAnalyser& operator= (const PitchAnalyser&) = delete;

    void prepare (double newSampleRate);
    void pushSample (float x) noexcept;
    void analyse() noexcept;
    double refinePeriod (double periodEstimate, double& residual) const noexcept;

    // Signal path and settings
    double sampleRate = 48000.0;
    double decimatedRate = 12000.0;
    int decimation = 4;
    int decimationPhase = 0;
    int minLag = 6;
    int maxLag = 401;
    int windowLength = 623;
    Biquad highPass;
    Biquad lowPass1;
    Biquad lowPass2;
    float decimatedRing[decimatedRingSize] {};
    float analysisFrame[frameLength] {};
    double normalisedDifference[maxLagLimit + 2] {};
    std::vector<float> fullRateRing;
    int decimatedWritePos = 0;
    int fullRateWritePos = 0;
    int decimatedCount = 0;
    int hopCounter = 0;

    // Reading
    double recentFrequencies[3] {};
    int recentWritePos = 0;
    int recentCount = 0;
    int missCount = 0;
    double heldFrequency = 0.0;
    double aperiodicity = 1.0;
    double centsHistory[centsHistorySize] {};
    int centsCount = 0;

    // Published
    std::atomic<float> frequency { 0.0f };
    std::atomic<float> stability { 0.0f };
    std::atomic<double> secondsPerHop { 0.0 };
    std::atomic<float> frequencyHistory[historySize] {};
    std::atomic<float> stabilityHistory[historySize] {};
    std::atomic<std::uint32_t> historyCount { 0 };

    // The two halves of analyse(). The estimate is an accepted frequency in
    // hertz, or 0 for a miss, and leaves `aperiodicity` behind; the reading
    // half takes it (any value <= 0 counts as a miss) and publishes.
    double estimateFrequency() noexcept;
    void updateReading (double acceptedFrequency) noexcept;

private:
    double refinePeriod (double periodEstimate, double* residual) const noexcept;
    double scoreStability() noexcept;
    void publish (double stabilityScore) noexcept;
};
