#include "HistoryTexts.h"

juce::String historyTimeLabel (int secondsAgo, bool english)
{
    if (secondsAgo == 0)
        return english ? "now" : "ahora";

    return juce::String::fromUTF8 ("\xe2\x88\x92") + juce::String (secondsAgo) + " s";
}

juce::String historyPrompt (bool english)
{
    return english ? "Play or sing a note" : "Toca o canta una nota";
}
