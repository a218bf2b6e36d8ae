#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

// Appends one hop's entry to the two history rings, then exposes it by
// incrementing the count. A reader that loads the count takes every entry
// it covers as complete, so both ring stores must come before the
// increment, whose sequentially consistent read-modify-write releases them.
// Only the writer changes the count, so it reads its own value relaxed.
//
// A template over the ring and count types so that the order of the stores
// can be watched from inside the increment; the analyser instantiates it
// with its own atomic rings and count.
template <typename Ring, typename Count>
void appendHistoryEntry (Ring& frequencyRing, Ring& stabilityRing, Count& count,
                         float frequency, float stability) noexcept
{
    constexpr auto ringSize = (std::uint32_t) std::extent_v<Ring>;
    static_assert (ringSize > 0 && (ringSize & (ringSize - 1)) == 0, "the slot is taken with a mask");

    const std::uint32_t slot = count.load (std::memory_order_relaxed) & (ringSize - 1);
    frequencyRing[slot].store (frequency, std::memory_order_relaxed);
    stabilityRing[slot].store (stability, std::memory_order_relaxed);
    count.fetch_add (1);
}
