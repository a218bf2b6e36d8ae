#pragma once

#include <juce_graphics/juce_graphics.h>

// The interface's colours. Shades derived from them (a brighter step, a
// replaced alpha) are made where they are drawn.
struct Palette
{
    static inline const juce::Colour background { 0xFF0C1112u };
    static inline const juce::Colour accent     { 0xFF3CC8B4u };
    static inline const juce::Colour text       { 0xFFE9E4D8u };
    static inline const juce::Colour textDim    { 0xFF82908Fu };
    static inline const juce::Colour panel      { 0xFF131A1Bu };
    static inline const juce::Colour control    { 0xFF1F2A2Bu };
    static inline const juce::Colour sand       { 0xFFD9C9A3u };
};
