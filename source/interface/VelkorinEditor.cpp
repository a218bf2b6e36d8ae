#include "VelkorinEditor.h"

#include "DisplayedFrequency.h"
#include "Fonts.h"
#include "Language.h"
#include "Palette.h"

#include <cmath>

namespace
{
    constexpr int maxHeaderHeight = 48;
    constexpr int refreshPeriodMs = 33;
    constexpr float stabilitySmoothing = 0.4f;
    constexpr double centsSmoothing = 0.35;
}

juce::String editorTitle()
{
    return juce::String::fromUTF8 ("VELKOR\xc3\x8dN");
}

NearestNote nearestNote (double pitch)
{
    const int note = (int) std::lround (pitch);
    return { note, (pitch - note) * 100.0 };
}

VelkorinEditor::VelkorinEditor (VelkorinAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p)
{
    setLookAndFeel (&turquesaLookAndFeel);
    emblem = createEmblemDrawable();

    minusButton.onClick = [this] { decrementA4(); };
    plusButton.onClick = [this] { incrementA4(); };
    a4Button.onClick = [this] { showA4Menu(); };
    languageButton.onClick = [this] { toggleLanguage(); };
    aboutButton.onClick = [] { showAboutBox(); };

    // Keys typed while the window is in front belong to the host. A button
    // that kept the focus after a click would click again on Return: one more
    // A4 step, the language switched back, a second about box.
    for (auto* button : { &minusButton, &a4Button, &plusButton, &languageButton, &aboutButton })
    {
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (button);
    }

    // Runs the first tick, while the editor is still 0 x 0.
    updateLanguageTexts();

    setResizable (true, true);
    setResizeLimits (520, 340, 1400, 900);
    setSize (640, 400);

    timerCallback();
    startTimer (refreshPeriodMs);
}

VelkorinEditor::~VelkorinEditor()
{
    // The children must let go of the look-and-feel before it is destroyed.
    setLookAndFeel (nullptr);
}

int VelkorinEditor::currentA4() const
{
    return processorRef.currentA4();
}

int VelkorinEditor::headerHeight() const
{
    return std::min (maxHeaderHeight, getHeight());
}

void VelkorinEditor::timerCallback()
{
    const bool english = isEnglish();
    const int a4 = currentA4();

    const float frequency = processorRef.analyser.frequency.load();
    const float stability = processorRef.analyser.stability.load();
    readingState = readingStateOf (frequency, stability);
    displayStability += (stability - displayStability) * stabilitySmoothing;

    if (a4 != shownA4)
    {
        shownA4 = a4;
        a4Button.setButtonText ((english ? "A4 " : "LA4 ") + juce::String (a4) + " Hz");
    }

    const double f = displayedFrequency (processorRef.analyser);
    if (f > 0.0)
    {
        const auto [note, cents] = nearestNote (12.0 * std::log2 (f / a4) + 69.0);

        // The same note held with a live pitch is smoothed; a new note, or one
        // recalled from the history, shows at once.
        if (note == lastNote && readingState != ReadingState::noPitch)
            displayCents += (cents - displayCents) * centsSmoothing;
        else
            displayCents = cents;

        displayHz = f;
        lastNote = note;
    }

    repaint();
}

void VelkorinEditor::resized()
{
    const int headerH = headerHeight();
    const int buttonH = std::max (0, headerH - 20);

    struct Slot
    {
        juce::Button& button;
        int width;
        int gapAfter;
    };

    // Filled from the right end of the header's button row.
    const Slot slots[] = { { aboutButton, 28, 4 },
                           { languageButton, 34, 12 },
                           { plusButton, 28, 2 },
                           { a4Button, 104, 2 },
                           { minusButton, 28, 0 } };

    int free = std::max (0, getWidth() - 24);

    for (const auto& slot : slots)
    {
        const int w = std::min (slot.width, free);
        free -= w;
        slot.button.setBounds (12 + free, 10, w, buttonH);
        free -= std::min (slot.gapAfter, free);
    }

    const int contentY = headerH + 10;
    const int contentW = std::max (0, getWidth() - 24);
    const int contentH = std::max (0, getHeight() - headerH - 20);
    const int readoutH = std::min (contentH, std::max (150, (int) ((float) contentH * 0.48f)));
    const int gap = std::min (10, contentH - readoutH);

    readoutArea = { 12, contentY, contentW, readoutH };
    historyArea = { 12, contentY + readoutH + gap, contentW, contentH - readoutH - gap };
}

void VelkorinEditor::paint (juce::Graphics& g)
{
    const int headerH = headerHeight();

    g.fillAll (Palette::background);

    g.setColour (Palette::panel);
    g.fillRect (0, 0, getWidth(), headerH);

    if (emblem != nullptr)
        emblem->drawWithin (g, { 10.0f, 10.0f, 28.0f, (float) std::max (0, headerH - 20) },
                            juce::RectanglePlacement::centred, 1.0f);

    // The title runs from beside the emblem to just before the A4 controls.
    const int minusX = minusButton.getX();
    g.setColour (Palette::text);
    g.setFont (makeBoldFont (18.0f));
    g.drawText (editorTitle(),
                juce::Rectangle<int> (std::min (52, minusX - 8), 0, std::max (0, minusX - 60), headerH).toFloat(),
                juce::Justification::centredLeft, true);

    drawReadout (g, readoutArea);
    drawHistory (g, historyArea);
}
