#pragma once

#include <juce_core/juce_core.h>

// The label of the history's time axis at a number of seconds before now:
// "now" at 0, else the seconds with a minus sign, "−10 s".
juce::String historyTimeLabel (int secondsAgo, bool english);

// The label of one of the history's five grid lines, from line -2 at the
// bottom to 2 at the top, around the centre note. On the wide grid each line
// is a note and shows its name; on the zoomed grid the middle line shows the
// centre note's name and the others their distance from it in cents,
// "−50 ct" to "+50 ct".
juce::String historyGridLabel (bool wideGrid, int centreNote, int line, bool english);

// The invitation the history shows until the first note is displayed.
juce::String historyPrompt (bool english);
