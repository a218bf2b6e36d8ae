#include "PitchAnalyser.h"
#include "PitchEstimation.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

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

TEST (PitchEstimation, MissAfterAPeriodicHopPublishesTheHeldPitchWithZeroStability)
{
    // A miss that finds no lag leaves nothing of the previous hop's fit: its
    // aperiodicity is 1, so the held pitch is published with stability 0.
    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> noisy (1024);
    for (auto& x : noisy)
        x = noise (random);

    struct Case { const char* miss; std::vector<float> frame; };
    const Case cases[] = { { "silent frame", std::vector<float> (1024, 0.0f) }, { "no period", noisy } };

    for (const auto& c : cases)
    {
        auto analyser = preparedAnalyser (48000.0);
        loadFrame (*analyser, testSignals::sine (440.0, analyser->decimatedRate, 1024));
        analyser->analyse();
        const float held = analyser->frequency.load();
        ASSERT_GT (held, 0.0f) << c.miss;
        ASSERT_LT (analyser->aperiodicity, 0.05) << c.miss;

        loadFrame (*analyser, c.frame);
        analyser->analyse();
        EXPECT_EQ (analyser->aperiodicity, 1.0) << c.miss;
        EXPECT_EQ (analyser->frequency.load(), held) << c.miss;
        EXPECT_EQ (analyser->stability.load(), 0.0f) << c.miss;
    }
}

TEST (PitchEstimation, RefinementResidualIsTheDifferenceOverTheEnergyOfBothSegments)
{
    // A sine of exactly 100 samples whose level drops by a factor g every
    // period: at lag 100 each compared sample is g times its reference, so
    // D = (1 - g)^2 S and E = (1 + g^2) S, S being the reference's energy.
    // Powers of two keep the scaling exact in single precision.
    struct Case { float gainPerPeriod; double residual; };
    const Case cases[] = {
        { 1.0f, 0.0 },              // a perfect repetition
        { 0.5f, 0.25 / 1.25 },
        { 0.25f, 0.5625 / 1.0625 },
    };
    constexpr int period = 100;

    for (const auto& c : cases)
    {
        auto analyser = preparedAnalyser (48000.0);
        const int mask = (int) analyser->fullRateRing.size() - 1;
        const int hi = period + analyser->decimation + 1;
        const int length = analyser->decimation * analyser->windowLength;
        const int start = analyser->fullRateWritePos - hi - length;
        float level = 1.0f;
        for (int n = 0; n < length + hi; ++n)
        {
            if (n > 0 && n % period == 0)
                level *= c.gainPerPeriod;
            analyser->fullRateRing[(size_t) ((start + n) & mask)]
                = (float) std::sin (testSignals::twoPi * n / period) * level;
        }

        double residual = -1.0;
        EXPECT_NEAR (analyser->refinePeriod (period, residual), period, 0.05) << c.gainPerPeriod;
        EXPECT_NEAR (residual, c.residual, 1e-8) << c.gainPerPeriod;
    }
}

namespace
{
    // a sin(theta) + b sin(2 theta): half a period later the octave repeats
    // and the fundamental changes sign, so the fit at half the period leaves
    // 2a^2 / (a^2 + b^2). Choosing a^2 = r / 2 and b^2 = 1 - r / 2 makes
    // that residual r.
    std::vector<float> toneWithResidualAtHalfPeriod (double fundamental, double residual, double rate, int length)
    {
        const double a = std::sqrt (residual / 2.0), b = std::sqrt (1.0 - residual / 2.0);
        std::vector<float> out ((size_t) length);
        for (int n = 0; n < length; ++n)
        {
            const double phase = testSignals::twoPi * fundamental * n / rate;
            out[(size_t) n] = (float) (0.5 * (a * std::sin (phase) + b * std::sin (2.0 * phase)));
        }
        return out;
    }
}

TEST (PitchEstimation, OctaveDecisionFollowsTheFitAtHalfThePeriod)
{
    struct Case { double fundamental, residualAtHalf, reading; };
    const Case cases[] = {
        { 300.0, 0.25, 300.0 },    // the octave fits, but not well enough
        { 583.0, 0.25, 583.0 },
        { 300.0, 0.08, 600.0 },    // it fits well: the octave above, found by the coarse search already
        // At 48 kHz the octave above, 2164 Hz, lies below the shortest lag
        // searched, so the fundamental's lag is found; half its period would
        // fit, but 2164 Hz is out of range, so no octave check is made.
        { 1082.0, 0.08, 1082.0 },
    };
    for (const auto& c : cases)
    {
        auto analyser = preparedAnalyser (48000.0);
        feed (*analyser, toneWithResidualAtHalfPeriod (c.fundamental, c.residualAtHalf, 48000.0, 24000));
        // The octave is the question: 600 Hz is a period that the 300 Hz tone
        // only nearly repeats, so that reading is a few cents off.
        EXPECT_NEAR (centsBetween (analyser->frequency.load(), c.reading), 0.0, 5.0)
            << c.fundamental << " Hz with residual " << c.residualAtHalf << " at half its period";
    }
}

namespace
{
    struct AccuracyCase
    {
        double rate;
        bool harmonic;
        int lowestNote, highestNote, semitoneStep;
        double toleranceCents;
    };

    void PrintTo (const AccuracyCase& c, std::ostream* out)
    {
        *out << c.rate << " Hz, " << (c.harmonic ? "harmonic" : "sine") << ", notes " << c.lowestNote
             << " to " << c.highestNote << " every " << c.semitoneStep << ", within " << c.toleranceCents << " cents";
    }

    class Accuracy : public ::testing::TestWithParam<AccuracyCase> {};
}

// Settled readings of steady notes, with no octave error, for pure sines and
// harmonic tones (notes numbered with A4 = 69).
TEST_P (Accuracy, SettledReadingsWithinTolerance)
{
    const auto& c = GetParam();
    for (int note = c.lowestNote; note <= c.highestNote; note += c.semitoneStep)
    {
        const double f = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        auto analyser = preparedAnalyser (c.rate);
        const int length = (int) (0.6 * c.rate);
        feed (*analyser, c.harmonic ? testSignals::harmonicTone (f, c.rate, length) : testSignals::sine (f, c.rate, length));

        const float published = analyser->frequency.load();
        ASSERT_GT (published, 0.0f) << "note " << note;
        EXPECT_NEAR (centsBetween (published, f), 0.0, c.toleranceCents) << "note " << note << " (" << f << " Hz)";
    }
}

// Every semitone from B0 (23) to B6 (95) within a cent where a period spans
// at least 22 full-rate samples.
INSTANTIATE_TEST_SUITE_P (B0ToB6, Accuracy, ::testing::Values (
    AccuracyCase { 44100.0, false, 23, 95, 1, 1.0 }, AccuracyCase { 48000.0, false, 23, 95, 1, 1.0 },
    AccuracyCase { 96000.0, false, 23, 95, 1, 1.0 }, AccuracyCase { 44100.0, true, 23, 95, 1, 1.0 },
    AccuracyCase { 48000.0, true, 23, 95, 1, 1.0 }, AccuracyCase { 96000.0, true, 23, 95, 1, 1.0 }));

// The refinement places the period between whole full-rate lags with a
// parabola through three differences, whose error grows roughly with the
// inverse square of the period in samples, and more so the sharper the
// harmonics make the dip. At 22.05 kHz and below the top notes span only 4
// to 11 samples, so the tolerance widens with fewer samples per period.
// Limits: at 16 kHz the longest lag (511 samples) ends the range at
// 31.3 Hz, above B0; at 8 kHz the search reads A6 an octave low, so the test
// stops at B5; harmonic tones stop where their fourth harmonic would fold
// back below half the rate (at 11.025 kHz, above E6).
INSTANTIATE_TEST_SUITE_P (LowRates, Accuracy, ::testing::Values (
    AccuracyCase { 8000.0, false, 23, 83, 1, 1.5 }, AccuracyCase { 8000.0, true, 23, 83, 1, 8.0 },
    AccuracyCase { 11025.0, false, 23, 95, 1, 6.0 }, AccuracyCase { 11025.0, true, 23, 88, 1, 10.0 },
    AccuracyCase { 16000.0, false, 24, 95, 1, 1.5 }, AccuracyCase { 16000.0, true, 24, 95, 1, 6.0 },
    AccuracyCase { 22050.0, false, 23, 95, 1, 1.0 }, AccuracyCase { 22050.0, true, 23, 95, 1, 2.0 },
    AccuracyCase { 32000.0, false, 23, 95, 1, 1.0 }, AccuracyCase { 32000.0, true, 23, 95, 1, 1.0 }));

// With decimation 15 to 32 a period spans 88 or more full-rate samples and
// the refinement still fits its 80 candidate lags; every third semitone
// keeps the run short.
INSTANTIATE_TEST_SUITE_P (HighRates, Accuracy, ::testing::Values (
    AccuracyCase { 176400.0, false, 23, 95, 3, 1.0 }, AccuracyCase { 176400.0, true, 23, 95, 3, 1.0 },
    AccuracyCase { 192000.0, false, 23, 95, 3, 1.0 }, AccuracyCase { 192000.0, true, 23, 95, 3, 1.0 },
    AccuracyCase { 384000.0, false, 23, 95, 3, 1.0 }, AccuracyCase { 384000.0, true, 23, 95, 3, 1.0 }));
