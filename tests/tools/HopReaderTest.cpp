#include "HopReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
    constexpr int blockSize = 512;

    // A note, a gap of silence and another note, so that the hops publish
    // pitches, a held pitch, no pitch and varying stability.
    float testSignal (std::int64_t n, double rate)
    {
        const double t = (double) n / rate;
        const double twoPi = 6.283185307179586;

        if (t < 0.6)
            return (float) (0.5 * std::sin (twoPi * 220.0 * t));
        if (t < 0.8)
            return 0.0f;
        return (float) (0.4 * std::sin (twoPi * 523.25 * t));
    }

    struct Comparison
    {
        std::vector<HopReading> published; // read after each sample, as the hops ran
        std::vector<HopReading> recovered; // read by the HopReader after each block
    };

    // Feeds the analyser one sample at a time, noting the published reading
    // whenever a hop ran, and asks the reader for new hops only after each
    // block of 512 samples, as a host-driven caller would.
    Comparison runBoth (PitchAnalyser& analyser, HopReader& reader, double rate, double seconds)
    {
        Comparison result;
        auto count = analyser.historyCount.load();
        const auto total = (std::int64_t) (seconds * rate);

        for (std::int64_t n = 0; n < total; ++n)
        {
            analyser.pushSample (testSignal (n, rate));

            if (analyser.historyCount.load() != count)
            {
                ++count;
                EXPECT_EQ (analyser.historyCount.load(), count) << "two hops ran on one sample";
                result.published.push_back ({ (double) (n + 1) / rate,
                                              analyser.frequency.load(),
                                              analyser.stability.load() });
            }

            if ((n + 1) % blockSize == 0 || n + 1 == total)
                reader.readNewHops (result.recovered);
        }

        return result;
    }

    void expectSameHops (const Comparison& c)
    {
        ASSERT_EQ (c.recovered.size(), c.published.size());

        for (size_t i = 0; i < c.published.size(); ++i)
        {
            SCOPED_TRACE ("hop " + std::to_string (i));
            EXPECT_EQ (c.recovered[i].timeSeconds, c.published[i].timeSeconds);
            EXPECT_EQ (c.recovered[i].frequency, c.published[i].frequency);
            EXPECT_EQ (c.recovered[i].stability, c.published[i].stability);

            if (::testing::Test::HasFailure())
                return;
        }
    }

    void expectVariedReadings (const std::vector<HopReading>& hops)
    {
        int pitched = 0, unpitched = 0;
        for (const auto& hop : hops)
            (hop.frequency > 0.0f ? pitched : unpitched)++;

        EXPECT_GT (pitched, 10);
        EXPECT_GT (unpitched, 2);
    }

    class HopReaderAtRate : public ::testing::TestWithParam<double> {};
}

TEST_P (HopReaderAtRate, RecoversEveryPublishedHopWithItsTime)
{
    const double rate = GetParam();
    auto analyser = std::make_unique<PitchAnalyser>();
    analyser->prepare (rate);
    HopReader reader (*analyser);

    const auto c = runBoth (*analyser, reader, rate, 1.5);

    expectSameHops (c);
    expectVariedReadings (c.published);
}

INSTANTIATE_TEST_SUITE_P (HostRates, HopReaderAtRate,
                          ::testing::Values (8000.0, 11025.0, 22050.0, 32000.0, 44100.0, 48000.0,
                                             88200.0, 96000.0, 176400.0, 192000.0));

TEST (HopReader, CountsFromThePrepareItFollowsAcrossTheCountsWrap)
{
    // The history survives a prepare, and the count wraps after 2^32 hops;
    // neither may shift the reader's hops or their times.
    auto analyser = std::make_unique<PitchAnalyser>();
    analyser->prepare (48000.0);
    for (std::int64_t n = 0; n < 24000; ++n)
        analyser->pushSample (testSignal (n, 48000.0));

    analyser->prepare (44100.0);
    analyser->historyCount.store (std::numeric_limits<std::uint32_t>::max() - 20);
    HopReader reader (*analyser);

    const auto c = runBoth (*analyser, reader, 44100.0, 1.5);

    EXPECT_LT (analyser->historyCount.load(), 1000u);
    expectSameHops (c);
    ASSERT_FALSE (c.recovered.empty());
    EXPECT_EQ (c.recovered.front().timeSeconds, 4096.0 / 44100.0);
}
