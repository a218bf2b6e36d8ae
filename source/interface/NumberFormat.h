#pragma once

#include <juce_core/juce_core.h>

// A number with a fixed count of decimals, written with a decimal comma and
// the minus sign U+2212. A value that would print as zero gets no sign, and
// positive values get none either.
juce::String formatNumber (double value, int decimals);
