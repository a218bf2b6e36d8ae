#include "PitchAnalyser.h"
#include "PitchEstimation.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace pitchEstimation;

namespace
{
    std::unique_ptr<PitchAnalyser> preparedAnalyser (double rate)
    {
        auto analyser = std::make_unique<PitchAnalyser>();
        analyser->prepare (rate);
        return analyser;
    }

    void feed (PitchAnalyser& analyser, const std::vector<float>& signal)
    {
        for (float x : signal)
            analyser.pushSample (x);
    }

    // Places a frame straight into the decimated ring, as if the last 1024
    // decimated samples had been these.
    void loadFrame (PitchAnalyser& analyser, const std::vector<float>& frame)
    {
        analyser.decimatedWritePos = 1024;
        for (int k = 0; k < 1024; ++k)
            analyser.decimatedRing[k] = frame[(size_t) k];
    }

    double centsBetween (double a, double b) { return 1200.0 * std::log2 (a / b); }
}

TEST (PitchEstimation, ThresholdCrossingIsStrictlyBelowAndStaysInsideTheSearchRange)
{
    double d[514];
    std::fill (std::begin (d), std::end (d), 0.9);

    d[20] = 0.15;  // exactly the threshold: not a crossing
    d[30] = 0.1499999;
    EXPECT_EQ (findThresholdLag (d, 6, 401), 30);

    d[5] = 0.0;  // below minLag: never looked at
    EXPECT_EQ (findThresholdLag (d, 6, 401), 30);

    std::fill (std::begin (d), std::end (d), 0.9);
    d[401] = 0.0;  // maxLag itself is outside the search
    EXPECT_EQ (findThresholdLag (d, 6, 401), -1);
    d[400] = 0.1;
    EXPECT_EQ (findThresholdLag (d, 6, 401), 400);
    EXPECT_EQ (findThresholdLag (d, 401, 401), -1);  // empty range
}

TEST (PitchEstimation, DescentStopsAtTheFirstLagWhoseSuccessorIsNotLower)
{
    double d[514];
    std::fill (std::begin (d), std::end (d), 0.5);
    d[30] = 0.10; d[31] = 0.08; d[32] = 0.05; d[33] = 0.05; d[34] = 0.01;
    EXPECT_EQ (descendToMinimum (d, 30, 401), 32);  // equal successor stops it

    for (int lag = 390; lag <= 401; ++lag)
        d[lag] = 0.1 - 0.001 * (lag - 390);
    EXPECT_EQ (descendToMinimum (d, 390, 401), 400);  // never reaches maxLag
}

TEST (PitchEstimation, CoarseOffsetIsZeroWhenFlatAndLimitedToOneLag)
{
    struct Case { double y0, y1, y2, expected; };
    const Case cases[] = {
        { 0.2, 0.1, 0.2, 0.0 },
        { 0.3, 0.1, 0.2, 1.0 / 6.0 },     // (0.2 - 0.3) / (((0.2 - 0.2) - 0.3) * 2)
        { 0.1, 0.1, 0.1, 0.0 },           // den = 0
        { 0.1, 0.1 + 2e-13, 0.1, 0.0 },   // |den| <= 1e-12
        { 0.2, 0.12, 0.0, -1.0 },         // -2.5, clamped
        { 0.0, 0.12, 0.2, 1.0 },          // 2.5, clamped
        { 0.1, 0.3, 0.2, 0.1 / 0.6 },     // a maximum interpolates too: no test of the sign
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (coarseOffset (c.y0, c.y1, c.y2), c.expected) << c.y0 << " " << c.y1 << " " << c.y2;
}

TEST (PitchEstimation, RefinedOffsetOnlyWhereTheDifferencesCurveUpwards)
{
    struct Case { double before, best, after, expected; };
    const Case cases[] = {
        { 4.0, 1.0, 2.0, 0.25 },    // ((4 - 2) * 0.5) / (4 - 2 + 2)
        { 2.0, 1.0, 2.0, 0.0 },
        { 1.0, 1.0, 1.0, 0.0 },     // den = 0
        { 1.0, 2.0, 1.0, 0.0 },     // den < 0
        { 10.0, 1.0, 1.0, 0.5 },    // clamped
        { 1.0, 1.0, 10.0, -0.5 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (refinedOffset (c.before, c.best, c.after), c.expected);
}

TEST (PitchEstimation, OctaveAboveNeedsAResidualStrictlyBelowTheThreshold)
{
    EXPECT_TRUE (acceptsOctaveAbove (54.5, 0.1499999));
    EXPECT_FALSE (acceptsOctaveAbove (54.5, 0.15));
    EXPECT_FALSE (acceptsOctaveAbove (-1.0, 0.0));
}

TEST (PitchEstimation, RangeBoundsAreInclusive)
{
    EXPECT_TRUE (isWithinRange (29.0));
    EXPECT_TRUE (isWithinRange (2050.0));
    EXPECT_FALSE (isWithinRange (std::nextafter (29.0, 0.0)));
    EXPECT_FALSE (isWithinRange (std::nextafter (2050.0, 3000.0)));
}

TEST (PitchEstimation, SilenceGateAtExactlyTheThreshold)
{
    auto analyser = preparedAnalyser (48000.0);
    std::vector<float> frame (1024, 0.0f);

    frame[500] = -0.0001f;
    loadFrame (*analyser, frame);
    analyser->normalisedDifference[10] = -7.0;
    analyser->aperiodicity = 0.3;
    EXPECT_EQ (analyser->estimateFrequency(), 0.0);
    EXPECT_EQ (analyser->aperiodicity, 1.0);
    EXPECT_EQ (analyser->normalisedDifference[10], -7.0) << "a silent frame computes nothing";

    frame[500] = std::nextafter (0.0001f, 1.0f);
    loadFrame (*analyser, frame);
    EXPECT_EQ (analyser->estimateFrequency(), 0.0);
    EXPECT_EQ (analyser->aperiodicity, 1.0);
    EXPECT_NE (analyser->normalisedDifference[10], -7.0) << "the frame passed the gate";
    EXPECT_EQ (analyser->normalisedDifference[0], 1.0);
}

TEST (PitchEstimation, NoiseIsANoPeriodMiss)
{
    auto analyser = preparedAnalyser (48000.0);
    std::vector<float> frame (1024);
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (auto& x : frame)
        x = noise (random);
    loadFrame (*analyser, frame);

    EXPECT_EQ (analyser->estimateFrequency(), 0.0);
    EXPECT_EQ (analyser->aperiodicity, 1.0);
}

TEST (PitchEstimation, SteadySineAt440HzAt48kHz)
{
    auto analyser = preparedAnalyser (48000.0);
    feed (*analyser, testSignals::sine (440.0, 48000.0, 4096 + 512 * 20));

    const double f = analyser->estimateFrequency();
    EXPECT_NEAR (centsBetween (f, 440.0), 0.0, 0.05);
    EXPECT_LT (analyser->aperiodicity, 0.05);

    double residual = 0.0;
    const double period = analyser->refinePeriod (27.3 * 4, residual);
    EXPECT_NEAR (period, 48000.0 / 440.0, 0.01);  // about 109.09 full-rate samples
    EXPECT_LT (residual, 0.01);
}

TEST (PitchEstimation, RefinementFailsAtAnEdgeOfTheCandidateRange)
{
    auto analyser = preparedAnalyser (48000.0);
    feed (*analyser, testSignals::sine (440.0, 48000.0, 8192));
    double residual = 0.0;

    // A guess far from the true period of 109.09 puts the smallest
    // difference at the end of the candidates nearest to it.
    EXPECT_EQ (analyser->refinePeriod (95.0, residual), -1.0);
    EXPECT_EQ (residual, 1.0);
    EXPECT_EQ (analyser->refinePeriod (125.0, residual), -1.0);
    EXPECT_GT (analyser->refinePeriod (109.0, residual), 0.0);
}

TEST (PitchEstimation, RefinementComparesAtMostEightyLags)
{
    // decimation 38: an integral guess gives 79 candidates, any other 80;
    // decimation 39: 81 for an integral guess.
    auto analyser = preparedAnalyser (456000.0);
    ASSERT_EQ (analyser->decimation, 38);
    feed (*analyser, testSignals::sine (2000.0, 456000.0, 65536));
    double residual = 0.0;
    EXPECT_GT (analyser->refinePeriod (228.3, residual), 0.0);
    EXPECT_NEAR (analyser->refinePeriod (228.3, residual), 228.0, 0.05);

    analyser = preparedAnalyser (462000.0);
    ASSERT_EQ (analyser->decimation, 39);
    feed (*analyser, testSignals::sine (2000.0, 462000.0, 65536));
    EXPECT_EQ (analyser->refinePeriod (231.0, residual), -1.0);
}

TEST (PitchEstimation, FailedRefinementFallsBackToTheCoarsePeriod)
{
    // At 480 kHz every refinement fails, so the frequency comes from the
    // decimated search alone: coarser, but still close.
    auto analyser = preparedAnalyser (480000.0);
    feed (*analyser, testSignals::sine (440.0, 480000.0, 1024 * 40 + 128 * 40 * 4));
    const double f = analyser->estimateFrequency();
    EXPECT_NEAR (centsBetween (f, 440.0), 0.0, 5.0);
}

TEST (PitchEstimation, OutOfRangeMissKeepsTheChosenLagsAperiodicity)
{
    // At 44.1 kHz the shortest lag searched (5 decimated samples) still
    // fits 2150 Hz: the lag is found, the frequency rejected, and its d'
    // stays in aperiodicity.
    auto analyser = preparedAnalyser (44100.0);
    feed (*analyser, testSignals::sine (2150.0, 44100.0, 8192));
    EXPECT_EQ (analyser->estimateFrequency(), 0.0);
    EXPECT_LT (analyser->aperiodicity, 0.15);
}

namespace
{
    struct AccuracyCase { double rate; bool harmonic; };
    class Accuracy : public ::testing::TestWithParam<AccuracyCase> {};
}

// Every semitone from B0 to B6 settles within a cent of its frequency, with
// no octave error, for pure sines and harmonic tones.
TEST_P (Accuracy, SettledReadingsWithinOneCent)
{
    const auto [rate, harmonic] = GetParam();
    for (int note = 23; note <= 95; ++note)
    {
        const double f = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        auto analyser = preparedAnalyser (rate);
        const int length = (int) (0.6 * rate);
        feed (*analyser, harmonic ? testSignals::harmonicTone (f, rate, length) : testSignals::sine (f, rate, length));

        const float published = analyser->frequency.load();
        ASSERT_GT (published, 0.0f) << "note " << note << " at " << rate;
        EXPECT_NEAR (centsBetween (published, f), 0.0, 1.0) << "note " << note << " (" << f << " Hz) at " << rate;
    }
}

INSTANTIATE_TEST_SUITE_P (B0ToB6, Accuracy, ::testing::Values (
    AccuracyCase { 44100.0, false }, AccuracyCase { 48000.0, false }, AccuracyCase { 96000.0, false },
    AccuracyCase { 44100.0, true }, AccuracyCase { 48000.0, true }, AccuracyCase { 96000.0, true }));
