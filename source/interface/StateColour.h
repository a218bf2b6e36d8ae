#pragma once

#include "ReadingState.h"

#include <juce_graphics/juce_graphics.h>

// The colour of a reading's note and cents: in tune, off or doubtful, or
// no pitch at all.
juce::Colour stateColour (ReadingState state, double cents);
