#include "HistoryPublication.h"
#include "PitchAnalyser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

// The audio thread publishes while readers follow the readers' rules; run
// under ThreadSanitizer, any unsynchronised access fails the test.
TEST (Publication, ReadersFollowingTheRulesSeeCompleteEntriesWithoutRaces)
{
    auto analyser = std::make_unique<PitchAnalyser>();
    analyser->prepare (8000.0);  // the fastest hop rhythm for the least work
    std::atomic<bool> done { false };

    std::thread writer ([&]
    {
        const double twoPi = 6.283185307179586;
        for (int n = 0; n < 8000 * 6; ++n)
        {
            const double f = 100.0 + 50.0 * (n / 8000);
            analyser->pushSample ((float) (0.5 * std::sin (twoPi * f * n / 8000.0)));
        }
        done = true;
    });

    std::vector<std::thread> readers;
    std::atomic<int> badEntries { 0 };
    for (int r = 0; r < 3; ++r)
    {
        readers.emplace_back ([&]
        {
            while (! done)
            {
                const float f = analyser->frequency.load();
                const float s = analyser->stability.load();
                if (! (f >= 0.0f && s >= 0.0f && s <= 1.0f))
                    ++badEntries;

                const std::uint32_t count = analyser->historyCount.load();
                const std::uint32_t available = count < 1024u ? count : 1024u;
                for (std::uint32_t k = 1; k <= available; ++k)
                {
                    const std::uint32_t c = analyser->historyCount.load();
                    const std::uint32_t slot = (c - k) & 1023u;
                    const float hf = analyser->frequencyHistory[slot].load (std::memory_order_relaxed);
                    const float hs = analyser->stabilityHistory[slot].load (std::memory_order_relaxed);
                    if (! (hf >= 0.0f && hf <= 2050.0f && hs >= 0.0f && hs <= 1.0f) || (hf == 0.0f && hs != 0.0f))
                        ++badEntries;
                }
            }
        });
    }

    writer.join();
    for (auto& t : readers)
        t.join();

    EXPECT_EQ (badEntries.load(), 0);
    EXPECT_GT (analyser->historyCount.load(), 300u);
}

namespace
{
    using Ring = std::atomic<float>[PitchAnalyser::historySize];

    // A count that, at the moment it is incremented, takes what a reader
    // loading the new value would find in the entry that value exposes.
    struct WatchedCount
    {
        const Ring& frequencies;
        const Ring& stabilities;
        std::uint32_t value;
        float frequencySeen = -1.0f;
        float stabilitySeen = -1.0f;

        std::uint32_t load (std::memory_order) const { return value; }

        std::uint32_t fetch_add (std::uint32_t increment)
        {
            const std::uint32_t newestSlot = value & (PitchAnalyser::historySize - 1);
            frequencySeen = frequencies[newestSlot].load();
            stabilitySeen = stabilities[newestSlot].load();
            return std::exchange (value, value + increment);
        }
    };
}

TEST (Publication, BothRingEntriesAreWrittenBeforeTheCountExposesThem)
{
    // Counts at the start, at the last slot, where the slots wrap, and where
    // the count itself wraps.
    for (std::uint32_t countBefore : { 0u, 1023u, 1024u, 0xFFFFFFFFu })
    {
        Ring frequencies {}, stabilities {};
        WatchedCount count { frequencies, stabilities, countBefore };
        appendHistoryEntry (frequencies, stabilities, count, 440.5f, 0.75f);

        EXPECT_EQ (count.value, countBefore + 1u);
        EXPECT_EQ (count.frequencySeen, 440.5f) << "count " << countBefore;
        EXPECT_EQ (count.stabilitySeen, 0.75f) << "count " << countBefore;
    }
}
