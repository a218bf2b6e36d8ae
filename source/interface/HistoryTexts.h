#pragma once

#include <juce_core/juce_core.h>

// The label of the history's time axis at a number of seconds before now:
// "now" at 0, else the seconds with a minus sign, "−10 s".
juce::String historyTimeLabel (int secondsAgo, bool english);

// The invitation the history shows until the first note is displayed.
juce::String historyPrompt (bool english);
