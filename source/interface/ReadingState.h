#pragma once

#include <cstdint>

// How far a published reading can be trusted. Kept free of the framework so
// that the lock-free readers can be exercised on their own.
enum class ReadingState : std::int32_t
{
    noPitch = 0,
    unstable = 1,
    stable = 2
};

// Classifies a frequency and a stability as published by the analyser, in
// single precision as they were published. A value that is not a number
// counts as no pitch.
constexpr ReadingState readingStateOf (float frequency, float stability) noexcept
{
    if (! (frequency > 0.0f && stability >= 0.2f))
        return ReadingState::noPitch;

    return stability < 0.6f ? ReadingState::unstable : ReadingState::stable;
}
