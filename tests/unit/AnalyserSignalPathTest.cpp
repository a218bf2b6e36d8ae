#include "PitchAnalyser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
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

    EXPECT_EQ (analyser->decimation, c.decimation);
    EXPECT_NEAR (analyser->decimatedRate, c.decimatedRate, 0.01);
    EXPECT_EQ (analyser->minLag, c.minLag);
    EXPECT_EQ (analyser->maxLag, c.maxLag);
    EXPECT_EQ (analyser->windowLength, c.windowLength);
    EXPECT_EQ ((int) analyser->fullRateRing.size(), c.ringSize);
    EXPECT_EQ (analyser->windowLength + analyser->maxLag, 1024);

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
