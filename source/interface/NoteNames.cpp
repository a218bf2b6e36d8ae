/*
 * Turns a MIDI note number into a name from the English or Spanish pitch-class table, followed by
 * its octave number.
 */
#include "NoteNames.h"

#include <cmath>

const char* const noteNamesEnglish[12] = {
    "C", "C\xe2\x99\xaf", "D", "D\xe2\x99\xaf", "E", "F",
    "F\xe2\x99\xaf", "G", "G\xe2\x99\xaf", "A", "A\xe2\x99\xaf", "B"
};

const char* const noteNamesSpanish[12] = {
    "Do", "Do\xe2\x99\xaf", "Re", "Re\xe2\x99\xaf", "Mi", "Fa",
    "Fa\xe2\x99\xaf", "Sol", "Sol\xe2\x99\xaf", "La", "La\xe2\x99\xaf", "Si"
};

juce::String noteName (int note, bool english)
{
    // Floor rather than integer division keeps negative notes right: -1 gives floor(-0.08) - 1 =
    // -2, and 60 gives 4.
    const auto octave = (int) std::floor (note / 12.0) - 1;
    // The second modulo folds negatives into 0..11: -1 % 12 is -1, and -1 + 12 gives 11, which is
    // B.
    const auto pitchClass = ((note % 12) + 12) % 12;
    const auto* name = english ? noteNamesEnglish[pitchClass] : noteNamesSpanish[pitchClass];

    return juce::String::fromUTF8 (name) + juce::String (octave);
}
