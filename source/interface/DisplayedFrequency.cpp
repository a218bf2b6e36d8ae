#include "DisplayedFrequency.h"

#include "ReadingState.h"

#include <cstdint>

namespace
{
    constexpr auto historySize = (std::uint32_t) PitchAnalyser::historySize;
    constexpr std::uint32_t historyMask = historySize - 1;

    // When the entry this many hops older than a stable find is stable too,
    // the older one is shown.
    constexpr std::uint32_t olderEntryOffset = 8;

    struct HistoryEntry
    {
        float frequency;
        float stability;
    };

    // The entry `stepsBack` hops older than the newest, addressed from the
    // count just loaded.
    HistoryEntry entryBack (const PitchAnalyser& analyser, std::uint32_t count, std::uint32_t stepsBack) noexcept
    {
        const auto slot = (count - stepsBack - 1) & historyMask;
        return { analyser.frequencyHistory[slot].load (std::memory_order_relaxed),
                 analyser.stabilityHistory[slot].load (std::memory_order_relaxed) };
    }

    bool isStable (HistoryEntry entry) noexcept
    {
        return readingStateOf (entry.frequency, entry.stability) == ReadingState::stable;
    }
}

double displayedFrequency (const PitchAnalyser& analyser) noexcept
{
    const auto frequency = analyser.frequency.load();
    const auto stability = analyser.stability.load();

    if (readingStateOf (frequency, stability) != ReadingState::noPitch)
        return frequency;

    // The count is loaded afresh at every step, so hops published during the
    // walk are taken into account rather than skipped over.
    for (std::uint32_t i = 0; i < historySize; ++i)
    {
        const auto count = analyser.historyCount.load();

        if (i >= count)
            continue;

        const auto found = entryBack (analyser, count, i);

        if (! isStable (found))
            continue;

        const auto older = i + olderEntryOffset;
        const auto count2 = analyser.historyCount.load();

        if (older < count2 && older < historySize)
        {
            const auto olderEntry = entryBack (analyser, count2, older);

            if (isStable (olderEntry))
                return olderEntry.frequency;
        }
        else if (count2 >= historySize && older >= historySize)
        {
            // The older entry has left the full window. The find, about a
            // window old, is then the end of a note that has since gone
            // silent: its fading tail, the very value that the older entry
            // was preferred to. Answering nothing recent lets the views keep
            // what they were showing.
            return 0.0;
        }

        return found.frequency;
    }

    return 0.0;
}
