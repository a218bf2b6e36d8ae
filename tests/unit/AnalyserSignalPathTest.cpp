/*
 * Tests for PitchAnalyser: the rate-dependent settings chosen by prepare(), and the path a sample
 * takes through pushSample(). That path runs through highPass, lowPass1 and lowPass2, then into a
 * full-rate ring. Every decimation-th filtered sample also goes into a decimated ring. An
 * analysis, counted by historyCount, first runs after 1024 decimated samples and then once every
 * 128. The tests read and check the analyser's fields directly. They also check that prepare() at
 * a new rate keeps the history and scratch buffers but resets the held frequency and the decimated
 * count.
 */
#include "PitchAnalyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    // One row of the rate table. decimatedRate is rate / decimation. The lags and windowLength are
    // in decimated samples, and the window plus the longest lag always make 1024. ringSize is the
    // full-rate ring's size in samples, and lowPassCorner is in hertz.
    struct PrepareCase
    {
        double rate;
        int decimation;
        double decimatedRate;
        int minLag, maxLag, windowLength, ringSize;
        double lowPassCorner;
    };

    class PrepareTable : public ::testing::TestWithParam<PrepareCase> {};

    // The low-pass corner is not stored; recover it from the first section's
    // coefficients by designing the expected filter and comparing.
    Biquad lowPassAt (double corner, double rate)
    {
        Biquad b;
        designBiquad (b, FilterKind::lowPass, corner, 0.5412, rate);
        return b;
    }
}

TEST_P (PrepareTable, GivesTheRateDependentSettings)
{
    const auto& c = GetParam();
    auto analyser = std::make_unique<PitchAnalyser>();
    analyser->prepare (c.rate);

    // In every row, decimation is rate / 12000 rounded. For example, 44100 / 12000 = 3.675 rounds
    // to 4, giving a decimated rate of 11025.
    EXPECT_EQ (analyser->decimation, c.decimation);
    EXPECT_NEAR (analyser->decimatedRate, c.decimatedRate, 0.01);
    EXPECT_EQ (analyser->minLag, c.minLag);
    // The rows fit maxLag = ceil(decimatedRate / 30) + 1, capped at 512, and minLag =
    // floor(decimatedRate / 2000). For example, 12000 gives 401 and 6.
    EXPECT_EQ (analyser->maxLag, c.maxLag);
    EXPECT_EQ (analyser->windowLength, c.windowLength);
    // Each ringSize is the smallest power of two above 1024 × decimation; for example, 4 × 1024 =
    // 4096 gives 8192.
    EXPECT_EQ ((int) analyser->fullRateRing.size(), c.ringSize);
    EXPECT_EQ (analyser->windowLength + analyser->maxLag, 1024);

    // Each corner in the table is 0.4 × decimatedRate, capped at 5000. For example, 11025 gives
    // 4410, while 88200 / 7 = 12600 would give 5040 and is capped to 5000.
    const auto expected = lowPassAt (c.lowPassCorner, c.rate);
    EXPECT_NEAR (analyser->lowPass1.b0, expected.b0, 1e-7);
    EXPECT_NEAR (analyser->lowPass1.a1, expected.a1, 1e-7);
}

INSTANTIATE_TEST_SUITE_P (TwelveRates, PrepareTable, ::testing::Values (
    PrepareCase { 8000, 1, 8000, 4, 268, 756, 2048, 3200 },
    PrepareCase { 11025, 1, 11025, 5, 369, 655, 2048, 4410 },
    PrepareCase { 16000, 1, 16000, 8, 512, 512, 2048, 5000 },
    PrepareCase { 22050, 2, 11025, 5, 369, 655, 4096, 4410 },
    PrepareCase { 32000, 3, 10666.67, 5, 357, 667, 4096, 4266.6667 },
    PrepareCase { 44100, 4, 11025, 5, 369, 655, 8192, 4410 },
    PrepareCase { 48000, 4, 12000, 6, 401, 623, 8192, 4800 },
    PrepareCase { 88200, 7, 12600, 6, 421, 603, 8192, 5000 },
    PrepareCase { 96000, 8, 12000, 6, 401, 623, 16384, 4800 },
    PrepareCase { 176400, 15, 11760, 5, 393, 631, 16384, 4704 },
    PrepareCase { 192000, 16, 12000, 6, 401, 623, 32768, 4800 },
    PrepareCase { 384000, 32, 12000, 6, 401, 623, 65536, 4800 }));

// The 48 kHz coefficients must match to a relative 5e-6, and each section's b2 must equal its b0
// exactly. At 44.1 kHz the low-pass corner is 4410, the same 0.1 fraction of the full rate as 4800
// at 48 kHz, so the sections come out identical.
TEST (AnalyserSignalPath, FilterCoefficientsAt48And44_1kHz)
{
    auto at48 = std::make_unique<PitchAnalyser>();
    at48->prepare (48000.0);
    struct Expected { const Biquad& filter; double b0, b1, a1, a2; };
    const Expected cases[] = {
        { at48->highPass, 0.998151, -1.99630, -1.99630, 0.996304 },
        { at48->lowPass1, 0.0618854, 0.123771, -1.04860, 0.296144 },
        { at48->lowPass2, 0.0779563, 0.155913, -1.32091, 0.632738 },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (c.filter.b0, c.b0, 5e-6 * std::abs (c.b0));
        EXPECT_EQ (c.filter.b2, c.filter.b0);
        EXPECT_NEAR (c.filter.b1, c.b1, 5e-6 * std::abs (c.b1));
        EXPECT_NEAR (c.filter.a1, c.a1, 5e-6 * std::abs (c.a1));
        EXPECT_NEAR (c.filter.a2, c.a2, 5e-6 * std::abs (c.a2));
    }

    auto at44 = std::make_unique<PitchAnalyser>();
    at44->prepare (44100.0);
    EXPECT_NEAR (at44->highPass.b0, 0.997987, 5e-6);
    EXPECT_NEAR (at44->highPass.b1, -1.99597, 5e-5);
    EXPECT_NEAR (at44->highPass.a1, -1.99597, 5e-5);
    EXPECT_NEAR (at44->highPass.a2, 0.995978, 5e-6);
    // The low-pass corner scales with the rate: the same sections.
    EXPECT_DOUBLE_EQ (at44->lowPass1.b0, at48->lowPass1.b0);
    EXPECT_DOUBLE_EQ (at44->lowPass2.a2, at48->lowPass2.a2);
}

// A low-pass corner of 30000 Hz at 48 kHz designs exactly like one at 23520, which is 0.49 × rate.
// A high-pass corner of 0.5 Hz designs exactly like one at 1 Hz.
TEST (AnalyserSignalPath, DesignLimitsTheCornerFrequency)
{
    Biquad requested, limited;
    designBiquad (requested, FilterKind::lowPass, 30000.0, 0.7, 48000.0);
    designBiquad (limited, FilterKind::lowPass, 23520.0, 0.7, 48000.0);
    EXPECT_EQ (requested.b0, limited.b0);
    EXPECT_EQ (requested.a1, limited.a1);

    designBiquad (requested, FilterKind::highPass, 0.5, 0.7, 48000.0);
    designBiquad (limited, FilterKind::highPass, 1.0, 0.7, 48000.0);
    EXPECT_EQ (requested.b0, limited.b0);
    EXPECT_EQ (requested.a2, limited.a2);
}

// 18000 / 12000 = 1.5 rounds up to 2, and 30000 / 12000 = 2.5 rounds up to 3. 5000 / 12000 would
// round to 0 but is held at 1. The 512 cap on maxLag is first reached between 15300 (510 + 1 =
// 511) and 15301.
TEST (AnalyserSignalPath, DecimationRoundsHalvesUpAndNeverFallsBelowOne)
{
    struct Case { double rate; int decimation, maxLag, windowLength; };
    const Case cases[] = {
        { 18000.0, 2, 301, 723 },
        { 30000.0, 3, 335, 689 },
        { 5000.0, 1, 168, 856 },
        { 15300.0, 1, 511, 513 },   // the last rate below the lag limit
        { 15301.0, 1, 512, 512 },
    };
    for (const auto& c : cases)
    {
        auto analyser = std::make_unique<PitchAnalyser>();
        analyser->prepare (c.rate);
        EXPECT_EQ (analyser->decimation, c.decimation) << c.rate;
        EXPECT_EQ (analyser->maxLag, c.maxLag) << c.rate;
        EXPECT_EQ (analyser->windowLength, c.windowLength) << c.rate;
    }
}

// Before any prepare() the analyser holds 48 kHz settings, yet each filter section passes its
// input through unchanged and the full-rate ring is still empty.
TEST (AnalyserSignalPath, InitialRecordPassesTheSignalThroughItsFilters)
{
    auto analyser = std::make_unique<PitchAnalyser>();
    EXPECT_EQ (analyser->sampleRate, 48000.0);
    EXPECT_EQ (analyser->maxLag, 401);
    EXPECT_EQ (analyser->aperiodicity, 1.0);
    EXPECT_TRUE (analyser->fullRateRing.empty());
    for (double x : { 0.25, -3.5, 100.0 })
        EXPECT_EQ (analyser->lowPass2.process (analyser->lowPass1.process (analyser->highPass.process (x))), x);
}

// The first analysis comes after exactly 1024 × decimation samples, and each further one after 128
// × decimation. At 44100, with decimation 4, that is 4096 samples and then every 512.
TEST (AnalyserSignalPath, HopRhythmAfterPrepare)
{
    for (double rate : { 8000.0, 44100.0, 96000.0 })
    {
        auto analyser = std::make_unique<PitchAnalyser>();
        analyser->prepare (rate);
        const int d = analyser->decimation;

        for (int n = 0; n < 1024 * d - 1; ++n)
            analyser->pushSample (0.1f);
        EXPECT_EQ (analyser->historyCount.load(), 0u) << rate;
        analyser->pushSample (0.1f);
        EXPECT_EQ (analyser->historyCount.load(), 1u) << rate;

        for (int hop = 0; hop < 3; ++hop)
        {
            for (int n = 0; n < 128 * d - 1; ++n)
                analyser->pushSample (0.1f);
            EXPECT_EQ (analyser->historyCount.load(), 1u + (unsigned) hop) << rate;
            analyser->pushSample (0.1f);
            EXPECT_EQ (analyser->historyCount.load(), 2u + (unsigned) hop) << rate;
        }
    }
}

// With decimation 4, samples 1..12 fill full-rate indices 0..11, and the decimated ring keeps
// indices 3, 7 and 11.
TEST (AnalyserSignalPath, DecimatedRingKeepsEveryFourthFilteredSampleAndCountStops)
{
    auto analyser = std::make_unique<PitchAnalyser>();
    analyser->prepare (48000.0);
    ASSERT_EQ (analyser->decimation, 4);

    for (int n = 1; n <= 12; ++n)
        analyser->pushSample ((float) std::sin (n * 0.3));

    // The full-rate ring holds every filtered sample; the decimated one the
    // 4th, 8th and 12th.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (analyser->decimatedRing[i], analyser->fullRateRing[(size_t) (4 * i + 3)]);
    EXPECT_EQ (analyser->decimatedWritePos, 3);

    // Two seconds of silence add far more than 2048 decimated samples, yet decimatedCount stops at
    // 2048.
    for (int n = 0; n < 48000 * 2; ++n)
        analyser->pushSample (0.0f);
    EXPECT_EQ (analyser->decimatedCount, 2048);
}

// Preparing at a lower rate keeps the larger storage (the same data pointer) but shrinks the ring
// to 8192. The write position must then wrap at 8192, not at the earlier 16384: 8191 pushes leave
// it at 8191, and one more brings it to 0.
TEST (AnalyserSignalPath, LowerRateReusesTheRingAndWrapsAtItsSize)
{
    auto analyser = std::make_unique<PitchAnalyser>();
    analyser->prepare (96000.0);
    const float* storage = analyser->fullRateRing.data();
    analyser->prepare (48000.0);

    EXPECT_EQ (analyser->fullRateRing.size(), 8192u);
    EXPECT_EQ (analyser->fullRateRing.data(), storage);

    for (int n = 0; n < 8191; ++n)
        analyser->pushSample (0.0f);
    EXPECT_EQ (analyser->fullRateWritePos, 8191);
    analyser->pushSample (0.0f);
    EXPECT_EQ (analyser->fullRateWritePos, 0);
}

TEST (AnalyserSignalPath, PrepareKeepsTheHistoryAndScratchSpace)
{
    auto analyser = std::make_unique<PitchAnalyser>();
    analyser->prepare (48000.0);
    // About a 440 Hz sine at 48 kHz (0.0576 × 48000 / 2π), long enough for many analyses.
    for (int n = 0; n < 48000; ++n)
        analyser->pushSample ((float) (0.5 * std::sin (n * 0.0576)));

    const auto count = analyser->historyCount.load();
    // The frequency history is a 1024-entry ring, so the newest entry sits at (count - 1) & 1023.
    const float newest = analyser->frequencyHistory[(count - 1) & 1023].load();
    const double cents = analyser->centsHistory[2];
    const float frameSample = analyser->analysisFrame[100];
    const double difference = analyser->normalisedDifference[50];
    ASSERT_GT (count, 0u);

    // A new rate must leave the history and scratch buffers exactly as they were, while the held
    // frequency and the decimated count return to zero.
    analyser->prepare (44100.0);
    EXPECT_EQ (analyser->historyCount.load(), count);
    EXPECT_EQ (analyser->frequencyHistory[(count - 1) & 1023].load(), newest);
    EXPECT_EQ (analyser->centsHistory[2], cents);
    EXPECT_EQ (analyser->analysisFrame[100], frameSample);
    EXPECT_EQ (analyser->normalisedDifference[50], difference);
    EXPECT_EQ (analyser->heldFrequency, 0.0);
    EXPECT_EQ (analyser->decimatedCount, 0);
}
