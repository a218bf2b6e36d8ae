/*
 * Tests displayedFrequency, which picks the frequency to show from an analyser's current reading
 * and its 1024-slot frequency and stability history. analyserWith fills a fresh analyser directly:
 * stale slots by raw index first, then entries by age relative to historyCount, then the count and
 * the current values. Because of this order, an entry overwrites a stale slot at the same index.
 * Two further tests drive a real analyser with samples instead.
 */
#include "DisplayedFrequency.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
    // 0.6 is the lowest stability the tables treat as stable; 0.59 sits just below it.
    constexpr float stable = 0.6f;
    constexpr float unstable = 0.59f;

    // One history entry, `stepsBack` hops older than the newest (0 = newest).
    struct Entry
    {
        // Each age becomes a slot as count - stepsBack - 1; with count 3, stepsBack 0 lands in
        // slot 2.
        std::uint32_t stepsBack;
        float frequency;
        float stability;
    };

    struct HistoryCase
    {
        const char* name;
        float frequency;
        float stability;
        std::uint32_t count;
        std::vector<Entry> entries;
        double expected;
        // For staleSlots, the stepsBack field holds a raw slot index instead of an age.
        std::vector<Entry> staleSlots = {}; // addressed by slot, not by age
    };

    class DisplayedFrequencyTable : public ::testing::TestWithParam<HistoryCase> {};

    void writeSlot (PitchAnalyser& analyser, std::uint32_t slot, float frequency, float stability)
    {
        // The mask keeps the slot inside the 1024-entry ring; for example, count 1030 and age 1015
        // give slot 14.
        analyser.frequencyHistory[slot & 1023].store (frequency, std::memory_order_relaxed);
        analyser.stabilityHistory[slot & 1023].store (stability, std::memory_order_relaxed);
    }

    std::unique_ptr<PitchAnalyser> analyserWith (const HistoryCase& c)
    {
        auto analyser = std::make_unique<PitchAnalyser>();

        for (const auto& e : c.staleSlots)
            writeSlot (*analyser, e.stepsBack, e.frequency, e.stability);

        for (const auto& e : c.entries)
            writeSlot (*analyser, c.count - e.stepsBack - 1, e.frequency, e.stability);

        analyser->historyCount.store (c.count);
        analyser->frequency.store (c.frequency);
        analyser->stability.store (c.stability);
        return analyser;
    }

    // A stable stale value that no correct reader may return.
    constexpr float stale = 999.0f;
}

// A current stability of 0.2 is enough to win over a stable history entry, while 0.19 defers to
// the history. A history entry needs stability 0.6 and a positive frequency, and the search runs
// newest first, no further back than historyCount. The older entry to prefer is counted eight hops
// from the find, so a find at age 3 prefers age 11.
TEST_P (DisplayedFrequencyTable, ChoosesTheFrequencyToShow)
{
    const auto& c = GetParam();
    const auto analyser = analyserWith (c);
    EXPECT_DOUBLE_EQ (displayedFrequency (*analyser), c.expected);
}

// With five entries, the newest sits in slot 4, so eight hops older would be slot -4, masked to
// 1020, where a stable 999 waits and must be ignored; with nine entries, that older entry is slot
// 0 and is used. From count 1024 on, the window holds ages 0 to 1023: a find at age 1015 can use
// age 1023, while a find at 1016 or later yields 0, yet with 1023 entries the same find returns
// itself. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P (HistoryCases, DisplayedFrequencyTable, ::testing::Values (
    HistoryCase { "NoReadingNoHistory", 0.0f, 0.0f, 0, {}, 0.0 },
    HistoryCase { "CurrentAtLowestStabilityWins", 440.0f, 0.2f, 3, { { 0, 330.0f, stable } }, 440.0 },
    HistoryCase { "CurrentUnstableWins", 440.5f, 0.5f, 3, { { 0, 330.0f, stable } }, 440.5 },
    HistoryCase { "CurrentBelowThresholdDefersToHistory", 440.0f, 0.19f, 3, { { 0, 330.0f, stable } }, 330.0 },
    HistoryCase { "StableFoundBehindUnstable", 0.0f, 0.0f, 2,
                  { { 0, 300.0f, unstable }, { 1, 330.0f, stable } }, 330.0 },
    HistoryCase { "OnlyUnstableHistory", 0.0f, 0.0f, 3,
                  { { 0, 300.0f, unstable }, { 1, 330.0f, 0.3f }, { 2, 0.0f, 0.0f } }, 0.0 },
    HistoryCase { "StableWithoutFrequencyIsNoPitch", 0.0f, 0.0f, 1, { { 0, 0.0f, 1.0f } }, 0.0 },
    HistoryCase { "EightHopsOlderStablePreferred", 0.0f, 0.0f, 20,
                  { { 0, 220.0f, stable }, { 8, 218.0f, stable } }, 218.0 },
    HistoryCase { "EightHopsOlderUnstableIgnored", 0.0f, 0.0f, 20,
                  { { 0, 220.0f, stable }, { 8, 218.0f, unstable } }, 220.0 },
    HistoryCase { "OlderPreferenceCountsFromTheFind", 0.0f, 0.0f, 20,
                  { { 0, 0.0f, 0.0f }, { 3, 220.0f, stable }, { 8, 218.0f, stable }, { 11, 216.0f, stable } }, 216.0 },
    HistoryCase { "CountFiveLooksUpNoOlderEntry", 0.0f, 0.0f, 5,
                  { { 0, 220.0f, stable } }, 220.0, { { (5u - 8u - 1u) & 1023u, stale, 1.0f } } },
    HistoryCase { "CountEightLooksUpNoOlderEntry", 0.0f, 0.0f, 8,
                  { { 0, 220.0f, stable } }, 220.0, { { (8u - 8u - 1u) & 1023u, stale, 1.0f } } },
    HistoryCase { "CountNineLooksUpTheOldest", 0.0f, 0.0f, 9,
                  { { 0, 220.0f, stable }, { 8, 218.0f, stable } }, 218.0 },
    HistoryCase { "SearchStopsAtTheCount", 0.0f, 0.0f, 3,
                  { { 0, 300.0f, unstable } }, 0.0, { { 3, stale, 1.0f }, { 1023, stale, 1.0f } } },
    HistoryCase { "FindAt1015PrefersEntry1023", 0.0f, 0.0f, 1030,
                  { { 1015, 400.0f, stable }, { 1023, 401.0f, stable } }, 401.0 },
    HistoryCase { "FindAt1015WithUnstableEntry1023ReturnsItself", 0.0f, 0.0f, 1030,
                  { { 1015, 400.0f, stable }, { 1023, 401.0f, unstable } }, 400.0 },
    // Once the history is full, a find whose older entry has left the window
    // is the tail of a note long gone: nothing recent.
    HistoryCase { "FullHistoryFindAt1016IsNothing", 0.0f, 0.0f, 1030,
                  { { 1016, 400.0f, stable }, { 1023, 401.0f, stable } }, 0.0 },
    HistoryCase { "JustFullHistoryFindAt1016IsNothing", 0.0f, 0.0f, 1024,
                  { { 1016, 400.0f, stable } }, 0.0 },
    HistoryCase { "FullHistoryFindAt1023IsNothing", 0.0f, 0.0f, 1030,
                  { { 1023, 500.0f, stable } }, 0.0 },
    HistoryCase { "FillingHistoryFindAt1016ReturnsItself", 0.0f, 0.0f, 1023,
                  { { 1016, 400.0f, stable } }, 400.0 },
    HistoryCase { "FillingHistoryFindAt1022ReturnsItself", 0.0f, 0.0f, 1023,
                  { { 1022, 500.0f, stable } }, 500.0 },
    HistoryCase { "CountJustBeforeWrap", 0.0f, 0.0f, 0xFFFFFFFFu,
                  { { 0, 261.5f, stable } }, 261.5 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (DisplayedFrequency, ReturnsTheSinglePrecisionValueWidened)
{
    auto analyser = std::make_unique<PitchAnalyser>();
    analyser->frequency.store (440.1f);
    analyser->stability.store (0.9f);
    // 440.1f widened to double differs from the double 440.1, so exact equality shows that the
    // stored float comes back only widened.
    EXPECT_EQ (displayedFrequency (*analyser), (double) 440.1f);
}

TEST (DisplayedFrequency, FollowsTheAnalysersOwnPublication)
{
    // A steady tone, then silence: while the pitch is held the current value
    // shows; once it is lost a stable value from the history does.
    auto analyser = std::make_unique<PitchAnalyser>();
    analyser->prepare (48000.0);

    // 48000 samples at 48000 Hz give one second of a 220 Hz sine.
    for (const auto x : testSignals::sine (220.0, 48000.0, 48000))
        analyser->pushSample (x);

    ASSERT_GT (analyser->frequency.load(), 0.0f);
    ASSERT_GE (analyser->stability.load(), 0.6f);
    EXPECT_NEAR (displayedFrequency (*analyser), 220.0, 0.5);

    // 24000 zeros give half a second of silence; afterwards the current frequency is zero, so the
    // 220 shown must come from the history.
    for (int n = 0; n < 24000; ++n)
        analyser->pushSample (0.0f);

    ASSERT_EQ (analyser->frequency.load(), 0.0f);
    EXPECT_NEAR (displayedFrequency (*analyser), 220.0, 0.5);
}
