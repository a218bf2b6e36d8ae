/*
 * Picks the reading's colour: accent only when stable within 3 cents, dim for no pitch, sand
 * otherwise.
 */
#include "StateColour.h"

#include "Palette.h"

#include <cmath>

juce::Colour stateColour (ReadingState state, double cents)
{
    constexpr double inTuneCents = 3.0;

    if (state == ReadingState::stable && std::abs (cents) <= inTuneCents)
        return Palette::accent;

    if (state == ReadingState::noPitch)
        return Palette::textDim;

    return Palette::sand;
}
