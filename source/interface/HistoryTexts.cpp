/*
 * Builds the history panel's texts in English or Spanish: time-axis labels, grid-line labels and
 * the prompt.
 */
#include "HistoryTexts.h"

#include "NoteNames.h"
#include "NumberFormat.h"

juce::String historyTimeLabel (int secondsAgo, bool english)
{
    if (secondsAgo == 0)
        return english ? "now" : "ahora";

    return juce::String::fromUTF8 ("\xe2\x88\x92") + juce::String (secondsAgo) + " s";
}

juce::String historyGridLabel (bool wideGrid, int centreNote, int line, bool english)
{
    if (wideGrid || line == 0)
        return noteName (centreNote + line, english);

    return (line > 0 ? "+" : "") + formatNumber (25 * line, 0) + " ct";
}

juce::String historyPrompt (bool english)
{
    return english ? "Play or sing a note" : "Toca o canta una nota";
}
