#include "PitchAnalyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    constexpr double miss = 0.0;

    // Runs the reading half on a scripted sequence of outcomes, each with the
    // aperiodicity its estimation would have left.
    struct Step { double frequency; double aperiodicity; };

    std::unique_ptr<PitchAnalyser> readingAfter (std::initializer_list<Step> steps)
    {
        auto analyser = std::make_unique<PitchAnalyser>();
        analyser->prepare (48000.0);
        for (const auto& step : steps)
        {
            analyser->aperiodicity = step.aperiodicity;
            analyser->updateReading (step.frequency);
        }
        return analyser;
    }

    float newestHistoryFrequency (const PitchAnalyser& a)
    {
        return a.frequencyHistory[(a.historyCount.load() - 1) & 1023].load();
    }
}

TEST (PitchReading, FirstAcceptedFrequencyPublishesAtOnceWithAQuarterFill)
{
    const auto a = readingAfter ({ { 440.0, 0.05 } });
    EXPECT_EQ (a->frequency.load(), 440.0f);
    EXPECT_FLOAT_EQ (a->stability.load(), 0.8f * 0.25f);
    EXPECT_EQ (a->historyCount.load(), 1u);
    EXPECT_EQ (a->frequencyHistory[0].load(), 440.0f);
    EXPECT_EQ (a->stabilityHistory[0].load(), a->stability.load());
}

TEST (PitchReading, MedianOfTheLastThreeAccepted)
{
    auto a = std::make_unique<PitchAnalyser>();
    a->prepare (48000.0);
    a->aperiodicity = 0.0;
    const double inputs[] = { 440.0, 880.0, 441.0, 439.0, 2000.0 };
    const float published[] = { 440.0f, 880.0f, 441.0f, 441.0f, 441.0f };
    for (int i = 0; i < 5; ++i)
    {
        a->updateReading (inputs[i]);
        EXPECT_EQ (a->frequency.load(), published[i]) << "hop " << i;
        EXPECT_EQ (newestHistoryFrequency (*a), published[i]);
    }
    EXPECT_EQ (a->recentFrequencies[0], 439.0) << "the ring itself is not reordered";
    EXPECT_EQ (a->recentFrequencies[1], 2000.0);
}

TEST (PitchReading, SingleMissHoldsWithZeroStabilityAndAppendsItsCents)
{
    const auto a = readingAfter ({ { 440.0, 0.0 }, { miss, 1.0 } });
    EXPECT_EQ (a->frequency.load(), 440.0f);
    EXPECT_EQ (a->stability.load(), 0.0f);
    EXPECT_EQ (a->centsCount, 2);

    // The next acceptance resumes: recentCount 2 then 3 gives the first median,
    // and the fill weight counts the held hop too (four entries: weight 1).
    const auto b = readingAfter ({ { 440.0, 0.0 }, { miss, 1.0 }, { 450.0, 0.0 }, { 445.0, 0.0 } });
    EXPECT_EQ (b->frequency.load(), 445.0f);
    EXPECT_EQ (b->missCount, 0);
    EXPECT_EQ (b->centsCount, 4);
}

TEST (PitchReading, OutOfRangeMissKeepsAStabilityFromTheRejectedLag)
{
    const auto a = readingAfter ({ { 440.0, 0.0 }, { 440.0, 0.0 }, { 440.0, 0.0 }, { miss, 0.05 } });
    EXPECT_EQ (a->frequency.load(), 440.0f);
    EXPECT_FLOAT_EQ (a->stability.load(), 0.8f);
}

TEST (PitchReading, SecondMissDropsThePitchAndTheNextAcceptanceStartsOver)
{
    const auto a = readingAfter ({ { 440.0, 0.0 }, { 441.0, 0.0 }, { miss, 0.0 }, { miss, 0.0 } });
    EXPECT_EQ (a->frequency.load(), 0.0f);
    EXPECT_EQ (a->stability.load(), 0.0f);
    EXPECT_EQ (a->centsCount, 0);
    EXPECT_EQ (a->recentCount, 0);

    const auto b = readingAfter ({ { 440.0, 0.0 }, { 441.0, 0.0 }, { miss, 0.0 }, { miss, 0.0 }, { 300.0, 0.0 } });
    EXPECT_EQ (b->frequency.load(), 300.0f) << "no median with old values";
    EXPECT_FLOAT_EQ (b->stability.load(), 0.25f);
    EXPECT_EQ (b->recentCount, 1);
}

TEST (PitchReading, JitterIsTheDistanceFromTheNeighboursMidpoint)
{
    struct Case { double cents[3]; float stability; };
    const Case cases[] = {
        { { 6900.0, 6905.0, 6900.0 }, 0.5f * 0.75f },   // jitter 5 cents: weight 0.5
        { { 6900.0, 6905.0, 6910.0 }, 0.75f },          // a steady glide has no jitter
    };
    for (const auto& c : cases)
    {
        auto a = std::make_unique<PitchAnalyser>();
        a->prepare (48000.0);
        a->aperiodicity = 0.0;
        // Feed the medians directly: with one value per hop and recentCount < 3
        // the first two hops hold what they are given; keep the third exact by
        // making the median equal to it.
        for (double cents : c.cents)
        {
            a->recentCount = 0;
            a->updateReading (std::pow (2.0, cents / 1200.0));
        }
        EXPECT_NEAR (a->stability.load(), c.stability, 1e-6f);
    }
}

TEST (PitchReading, FullHistoryUsesSixTermsOverTheLastEight)
{
    auto a = std::make_unique<PitchAnalyser>();
    a->prepare (48000.0);
    a->aperiodicity = 0.0;
    // Ten hops: an early wobble that has left the last eight, then a glide
    // with one 6-cent kink at the newest-but-one entry.
    const double cents[] = { 7000.0, 6900.0, 6900.0, 6901.0, 6902.0, 6903.0, 6904.0, 6905.0, 6912.0, 6907.0 };
    for (double c : cents)
    {
        a->recentCount = 0;
        a->updateReading (std::pow (2.0, c / 1200.0));
    }
    // Inner terms over entries 2..9: |6906 - ...| only for the kink and its
    // neighbours: 6905 vs (6904+6912)/2 = 3, 6912 vs (6905+6907)/2 = 6; others 0.
    const double jitter = (3.0 + 6.0) / 6.0;
    EXPECT_NEAR (a->stability.load(), 1.0 - jitter / 10.0, 1e-5);
}

TEST (PitchReading, StabilityWeights)
{
    struct Case { double aperiodicity; float stability; };
    const Case cases[] = { { 0.05, 0.8f }, { 0.0, 1.0f }, { 0.25, 0.0f }, { 0.6, 0.0f } };
    for (const auto& c : cases)
    {
        const auto a = readingAfter ({ { 440.0, c.aperiodicity }, { 440.0, c.aperiodicity },
                                       { 440.0, c.aperiodicity }, { 440.0, c.aperiodicity } });
        EXPECT_FLOAT_EQ (a->stability.load(), c.stability) << c.aperiodicity;
    }
}

TEST (PitchReading, HistoryWrapsIntoSlotZeroAfter1024Hops)
{
    auto a = std::make_unique<PitchAnalyser>();
    a->prepare (48000.0);
    a->aperiodicity = 0.0;
    for (int hop = 0; hop < 1024; ++hop)
    {
        a->recentCount = 0;
        a->updateReading (100.0 + hop);
    }
    EXPECT_EQ (a->historyCount.load(), 1024u);
    a->recentCount = 0;
    a->updateReading (1500.0);

    const auto c = a->historyCount.load();
    EXPECT_EQ (c, 1025u);
    EXPECT_EQ (a->frequencyHistory[(c - 1) & 1023].load(), 1500.0f);   // slot 0
    EXPECT_EQ (a->frequencyHistory[(c - 1024) & 1023].load(), 101.0f); // slot 1, the oldest kept
}

TEST (PitchReading, CountsStayBoundedOnEndlessInput)
{
    auto a = std::make_unique<PitchAnalyser>();
    a->prepare (48000.0);
    a->aperiodicity = 0.0;
    for (int hop = 0; hop < 100; ++hop)
        a->updateReading (440.0);
    EXPECT_LT (a->centsCount, 16);
    EXPECT_FLOAT_EQ (a->stability.load(), 1.0f);
    for (int hop = 0; hop < 100; ++hop)
        a->updateReading (miss);
    EXPECT_EQ (a->missCount, 2);
}
