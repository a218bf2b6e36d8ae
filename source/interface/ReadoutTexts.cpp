#include "ReadoutTexts.h"

#include "NoteNames.h"
#include "NumberFormat.h"

#include <cmath>

namespace
{
    const char* const dash = "\xe2\x80\x94";

    juce::String verdictText (ReadingState state, bool english)
    {
        switch (state)
        {
            case ReadingState::stable:   return english ? "STABLE" : "ESTABLE";
            case ReadingState::unstable: return english ? "UNSTABLE" : "INESTABLE";
            case ReadingState::noPitch:  break;
        }

        return english ? "NO PITCH" : "SIN TONO";
    }

    // A deviation that prints as zero carries no sign; a negative one gets
    // its minus from formatNumber.
    juce::String centsText (double cents)
    {
        return (cents >= 0.05 ? "+" : "") + formatNumber (cents, 1) + " ct";
    }
}

ReadoutTexts readoutTexts (int lastNote, double hertz, double cents, ReadingState state, bool english)
{
    ReadoutTexts texts;
    texts.verdict = verdictText (state, english);

    if (lastNote < 0)
    {
        texts.noteName = juce::String::fromUTF8 (dash);
        texts.cents = juce::String::fromUTF8 (dash) + " ct";
        return texts;
    }

    // The name and its octave are drawn apart, in two sizes, so they are not
    // taken from noteName, which joins them.
    const int pitchClass = ((lastNote % 12) + 12) % 12;
    texts.noteName = juce::String::fromUTF8 (english ? noteNamesEnglish[pitchClass] : noteNamesSpanish[pitchClass]);
    texts.octave = juce::String ((int) std::floor (lastNote / 12.0) - 1);
    texts.otherName = noteName (lastNote, ! english);
    texts.frequency = formatNumber (hertz, 2) + " Hz";
    texts.cents = centsText (cents);
    return texts;
}
