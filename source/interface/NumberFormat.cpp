/*
 * Formats a number with fixed decimals, a comma and its own minus sign.
 */
#include "NumberFormat.h"

#include <cmath>

juce::String formatNumber (double value, int decimals)
{
    const auto threshold = 0.5 * std::pow (10.0, -decimals);

    // With one decimal, -0.04 is under 0.05, so it prints unsigned as 0,0.
    if (std::abs (value) < threshold)
        value = 0.0;

    const auto digits = juce::String (std::abs (value), decimals).replaceCharacter ('.', ',');

    if (value < 0.0)
        return juce::String::fromUTF8 ("\xe2\x88\x92") + digits;

    return digits;
}
