#pragma once

#include <juce_graphics/juce_graphics.h>

// The bold font of names, verdicts and buttons: the default sans-serif
// typeface in its bold style.
juce::Font makeBoldFont (float height);

// The plain font of numeric texts: the default monospaced typeface, plain.
juce::Font makePlainFont (float height);
