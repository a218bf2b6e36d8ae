#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{

// The plug-in's flat look: the framework's components recoloured with the
// Palette, buttons and combo boxes as rounded faces without outlines,
// tooltips as plain boxes, texts in the bold interface font.
class TurquesaLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TurquesaLookAndFeel();

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& faceColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool buttonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

private:
    void drawDotModeText (juce::Graphics& g, juce::TextButton& button, bool highlighted);
    void drawPlainModeText (juce::Graphics& g, juce::TextButton& button, bool highlighted);
};

} // namespace ui
