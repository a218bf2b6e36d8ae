#pragma once

#include <juce_core/juce_core.h>

// Note names by pitch class (0 = C ... 11 = B), sharps written with U+266F.
extern const char* const noteNamesEnglish[12];
extern const char* const noteNamesSpanish[12];

// The name of a MIDI note number (A4 = 69) followed by its octave, in English
// or Spanish notation: 69 gives "A4" or "La4", -1 gives "B-2" or "Si-2".
juce::String noteName (int note, bool english);
