#pragma once

// A saved state taken apart into what a mutation should change one at a
// time: the plug-in's XML text and the framework's private value tree. The
// wrapping around them (the block's magic and length, the zero bytes, the
// section's length and mark) is rebuilt after each mutation, so that the
// mutated parts reach the code that reads them instead of being turned away
// by the wrapping.

#include <cstdint>
#include <optional>
#include <vector>

namespace state_fuzz
{
    using Bytes = std::vector<std::uint8_t>;

    struct SavedState
    {
        Bytes text;                       // the XML text of the plug-in's block
        std::optional<Bytes> privateTree; // the framework's section, when there is one
        Bytes rest;                       // anything after the block that is not such a section
    };

    // The parts of a state whose block is whole, or nothing.
    std::optional<SavedState> split (const std::uint8_t* data, std::size_t size);

    // The state as the plug-in and the framework write it.
    Bytes join (const SavedState& state);
}
