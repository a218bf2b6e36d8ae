#pragma once

#include "Language.h"
#include "MessageLoop.h"
#include "Palette.h"
#include "TemporaryHome.h"
#include "VelkorinAudioProcessor.h"
#include "VelkorinEditor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace editor_test
{

// What a host hears from the A4 parameter: gesture starts and ends, and every
// value passed on, as the whole number of hertz.
class HostRecorder : private juce::AudioProcessorListener
{
public:
    explicit HostRecorder (VelkorinAudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    std::vector<std::string> events;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float newValue) override
    {
        const float hertz = processor.a4Parameter->convertFrom0to1 (newValue);
        events.push_back ("value " + std::to_string (juce::roundToInt (hertz)));
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { events.push_back ("begin"); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { events.push_back ("end"); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    VelkorinAudioProcessor& processor;
};

// Writes a reading the way the analyser publishes one.
inline void publishReading (PitchAnalyser& analyser, float frequency, float stability)
{
    analyser.frequency.store (frequency);
    analyser.stability.store (stability);
}

inline void appendHistory (PitchAnalyser& analyser, float frequency, float stability)
{
    const auto slot = analyser.historyCount.load() & (PitchAnalyser::historySize - 1);
    analyser.frequencyHistory[slot].store (frequency, std::memory_order_relaxed);
    analyser.stabilityHistory[slot].store (stability, std::memory_order_relaxed);
    analyser.historyCount.fetch_add (1);
}

// The frequency of a (possibly fractional) note number against an A4.
inline float frequencyOfNote (double note, double a4 = 440.0)
{
    return (float) (a4 * std::pow (2.0, (note - 69.0) / 12.0));
}

// A processor and its editor, with the interface in the language asked for.
struct EditorUnderTest
{
    explicit EditorUnderTest (bool english = true)
    {
        cachedLanguage.store (english ? languageEnglish : languageSpanish);
        editor = std::make_unique<VelkorinEditor> (processor);
    }

    VelkorinAudioProcessor processor;
    std::unique_ptr<VelkorinEditor> editor;
};

// The whole editor, children included, drawn by the software renderer.
inline juce::Image renderEditor (VelkorinEditor& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    editor.paintEntireComponent (g, true);
    return image;
}

// A translucent colour laid over an opaque one, as the renderer blends it.
inline juce::Colour over (juce::Colour base, juce::Colour overlay)
{
    return base.overlaidWith (overlay);
}

inline ::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const auto close = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) <= tolerance; };
    if (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
        && close (actual.getBlue(), expected.getBlue()) && close (actual.getAlpha(), expected.getAlpha()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour " << actual.toString() << ", expected " << expected.toString();
}

inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2)
{
    return colourNear (image.getPixelAt (x, y), expected, tolerance) << " at (" << x << ", " << y << ")";
}

// How many pixels of an area lie within a tolerance of a colour.
inline int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 24)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourNear (image.getPixelAt (x, y), colour, tolerance))
                ++count;
    return count;
}

// How many pixels of an area are inked at least halfway from the panel
// colour towards a colour: thin, anti-aliased text seldom covers a pixel fully.
inline int countInk (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    const float full = colour.getPerceivedBrightness() - Palette::panel.getPerceivedBrightness();
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if ((image.getPixelAt (x, y).getPerceivedBrightness() - Palette::panel.getPerceivedBrightness()) / full >= 0.5f)
                ++count;
    return count;
}

} // namespace editor_test
