#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The about box's title, message and button in the current language.
juce::MessageBoxOptions aboutBoxOptions();
