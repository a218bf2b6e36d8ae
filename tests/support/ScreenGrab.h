#pragma once

#include <juce_graphics/juce_graphics.h>

namespace test_display
{

// What the display shows in an area of the screen, child windows of other
// programs or libraries included, as an opaque image.
juce::Image grabScreenArea (juce::Rectangle<int> area);

// The screen's bounds: only what lies within them can be grabbed.
juce::Rectangle<int> screenArea();

} // namespace test_display
