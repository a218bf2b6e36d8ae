/*
 * Builds the interface's two fonts at a given height: bold sans-serif and plain monospaced.
 */
#include "Fonts.h"

juce::Font makeBoldFont (float height)
{
    return juce::Font (juce::FontOptions (height).withStyle ("Bold"));
}

juce::Font makePlainFont (float height)
{
    return juce::Font (juce::FontOptions (juce::Font::getDefaultMonospacedFontName(), height, juce::Font::plain));
}
