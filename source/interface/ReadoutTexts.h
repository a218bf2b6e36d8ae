#pragma once

#include "ReadingState.h"

#include <juce_core/juce_core.h>

// The texts the readout panel draws for one state of the display, apart from
// the meter's fixed scale labels. Before the first note the name is a dash,
// the cents read "— ct", and the octave, the other-language name and the
// frequency are empty.
struct ReadoutTexts
{
    juce::String noteName;   // the big name, without its octave
    juce::String octave;     // drawn smaller, raised beside the name
    juce::String otherName;  // the note and its octave in the other notation
    juce::String frequency;
    juce::String cents;
    juce::String verdict;
};

ReadoutTexts readoutTexts (int lastNote, double hertz, double cents, ReadingState state, bool english);
