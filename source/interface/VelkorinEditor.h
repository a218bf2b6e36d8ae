#pragma once

#include "ReadingState.h"
#include "TurquesaLookAndFeel.h"
#include "VelkorinAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The plug-in's window: a header with the emblem, the title and the A4,
// language and about buttons, then the readout and history panels. A 33 ms
// timer turns the analyser's published reading into the display members
// below, and the panels draw from those.
class VelkorinEditor final : public juce::AudioProcessorEditor,
                             private juce::Timer
{
public:
    explicit VelkorinEditor (VelkorinAudioProcessor&);
    ~VelkorinEditor() override;

    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    // The period of the refresh timer while it runs, 0 while it is stopped.
    int refreshIntervalMs() const noexcept { return getTimerInterval(); }

    // How long the pointer rests on a button before its tooltip shows.
    static constexpr int tooltipDelayMs = 600;

    // Panels, drawn by paint from the display members.
    void drawReadout (juce::Graphics& g, juce::Rectangle<int> area);
    void drawHistory (juce::Graphics& g, juce::Rectangle<int> area);

    // A4 controls.
    void decrementA4();
    void incrementA4();
    void showA4Menu();
    void applyA4MenuChoice (int result);
    juce::PopupMenu createA4Menu() const;

    // Language button, tooltips and about box.
    void toggleLanguage();
    void updateLanguageTexts();
    static void showAboutBox();

    VelkorinAudioProcessor& processorRef;
    ui::TurquesaLookAndFeel turquesaLookAndFeel;
    juce::TooltipWindow tooltipWindow { this, tooltipDelayMs };
    std::unique_ptr<juce::Drawable> emblem;
    juce::TextButton minusButton { juce::String::fromUTF8 ("\xe2\x88\x92") };
    juce::TextButton a4Button;
    juce::TextButton plusButton { "+" };
    juce::TextButton languageButton;
    juce::TextButton aboutButton { "?" };
    juce::Rectangle<int> readoutArea;
    juce::Rectangle<int> historyArea;

    // What the panels show, written by timerCallback.
    int lastNote = -1;
    double displayHz = 0.0;
    double displayCents = 0.0;
    float displayStability = 0.0f;
    ReadingState readingState = ReadingState::noPitch;
    int shownA4 = 0;

private:
    int currentA4() const;
    int headerHeight() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkorinEditor)
};

// The note nearest to a fractional note number (halves go away from zero)
// and the deviation from it in cents.
struct NearestNote
{
    int note;
    double cents;
};

NearestNote nearestNote (double pitch);

// The name drawn in the header, the same in both languages.
juce::String editorTitle();

// The maker's emblem from the compiled-in SVG, or null when it does not parse.
std::unique_ptr<juce::Drawable> createEmblemDrawable();
std::unique_ptr<juce::Drawable> createDrawableFromSvgText (const juce::String& svgText);
