/*
 * Gives the framework's stock components the palette's colours and a flat way of drawing. The
 * constructor sets the colour ids once, and the overrides paint buttons, combo boxes and tooltips
 * without outlines. Text buttons are drawn one of two ways: with a state dot when they toggle on
 * click or carry a true "dot" property, otherwise as centred text in the colour named by their
 * "colour" property. Hovering or pressing brightens a button's face, while hovering alone lifts
 * dimmed text to full alpha.
 */
#include "TurquesaLookAndFeel.h"

#include "Fonts.h"
#include "Palette.h"

namespace ui
{

namespace
{
    // These outline colour ids are set fully transparent, so the outlines vanish.
    const juce::Colour transparentBlack { 0x00000000u };

    // These are the amounts given to Colour::brighter on the control shade for a hovered face, the
    // scroll thumb and an unlit dot.
    constexpr float highlightedFaceBrightening = 0.12f;
    constexpr float scrollThumbBrightening = 0.2f;
    constexpr float dotOffBrightening = 0.35f;

    // Alphas are out of 255: 217 is about 85 percent and 204 is 80 percent.
    constexpr juce::uint8 restingTextAlpha = 217;
    constexpr juce::uint8 dotModeDimTextAlpha = 204;

    constexpr float cornerSize = 4.0f;

    // A face inset by one pixel on every side, never of negative size.
    juce::Rectangle<float> insetFace (int width, int height)
    {
        // A 20 by 10 button gets an 18 by 8 face at (1,1), and a 1-pixel-wide one gets a face of
        // zero width.
        return { 1.0f, 1.0f, (float) juce::jmax (0, width - 2), (float) juce::jmax (0, height - 2) };
    }

    bool drawsInDotMode (juce::TextButton& button)
    {
        // Toggling buttons always get the dot, and others opt in with a true "dot" property. A
        // missing property reads as a void var, which converts to false.
        return button.getClickingTogglesState() || (bool) button.getProperties()["dot"];
    }
}

TurquesaLookAndFeel::TurquesaLookAndFeel()
{
    const auto scrollThumb = Palette::control.brighter (scrollThumbBrightening);

    // These ids cover the framework components the plug-in recolours, and each is paired with a
    // palette shade or the transparent outline.
    const std::pair<int, juce::Colour> paletteColours[] = {
        { juce::ResizableWindow::backgroundColourId,        Palette::background },
        { juce::TextButton::buttonColourId,                 Palette::control },
        { juce::TextButton::textColourOffId,                Palette::text },
        { juce::TextButton::textColourOnId,                 Palette::text },
        { juce::ComboBox::backgroundColourId,               Palette::control },
        { juce::ComboBox::textColourId,                     Palette::text },
        { juce::ComboBox::outlineColourId,                  transparentBlack },
        { juce::ComboBox::arrowColourId,                    Palette::textDim },
        { juce::PopupMenu::backgroundColourId,              Palette::panel },
        { juce::PopupMenu::textColourId,                    Palette::text },
        { juce::PopupMenu::highlightedBackgroundColourId,   Palette::control },
        { juce::PopupMenu::highlightedTextColourId,         Palette::accent },
        { juce::TextEditor::backgroundColourId,             Palette::control },
        { juce::TextEditor::textColourId,                   Palette::text },
        { juce::TextEditor::outlineColourId,                transparentBlack },
        { juce::TextEditor::focusedOutlineColourId,         Palette::accent },
        { juce::CaretComponent::caretColourId,              Palette::accent },
        { juce::ScrollBar::thumbColourId,                   scrollThumb },
        { juce::TooltipWindow::backgroundColourId,          Palette::control },
        { juce::TooltipWindow::textColourId,                Palette::text },
        { juce::AlertWindow::backgroundColourId,            Palette::panel },
        { juce::AlertWindow::textColourId,                  Palette::text },
        { juce::AlertWindow::outlineColourId,               Palette::control },
        { juce::Label::textColourId,                        Palette::text },
    };

    // Each pair is applied in order, so an id listed twice would keep the later colour.
    for (const auto& [id, colour] : paletteColours)
        setColour (id, colour);
}

//==============================================================================
void TurquesaLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                bool highlighted, bool down)
{
    // The face colour argument is ignored: every button gets the control shade, brightened when
    // hovered or held.
    g.setColour (highlighted || down ? Palette::control.brighter (highlightedFaceBrightening)
                                     : Palette::control);
    g.fillRoundedRectangle (insetFace (button.getWidth(), button.getHeight()), cornerSize);
}

juce::Font TurquesaLookAndFeel::getTextButtonFont (juce::TextButton& button, int)
{
    // Single signs such as "−", "+" or "?" are drawn larger than words.
    const auto text = button.getButtonText();
    // A one-character non-letter counts as a sign, so a digit such as 7 does too; a letter or any
    // longer text does not.
    const auto isSingleSign = text.length() == 1 && ! juce::CharacterFunctions::isLetter (text[0]);

    return makeBoldFont (isSingleSign ? 15.0f : 11.0f);
}

void TurquesaLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    // getTextButtonFont ignores its height argument, so the button height here only fills the
    // signature.
    g.setFont (getTextButtonFont (button, button.getHeight()));

    // Both paths use the font just set on the context, and the dot path measures its text with it.
    if (drawsInDotMode (button))
        drawDotModeText (g, button, highlighted);
    else
        drawPlainModeText (g, button, highlighted);
}

// A 6-pixel dot showing the toggle state, a 6-pixel gap, then the text, the
// group centred on the button.
void TurquesaLookAndFeel::drawDotModeText (juce::Graphics& g, juce::TextButton& button, bool highlighted)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    const auto text = button.getButtonText();
    const auto isOn = button.getToggleState();

    // Text width is capped at w - 20. With w = 100 and wide text, the 80 + 12 px group is centred
    // from x0 = 4.
    const auto textWidth = juce::jmin (juce::GlyphArrangement::getStringWidth (g.getCurrentFont(), text),
                                       (float) (w - 20));
    const auto x0 = (float) (w / 2) - (textWidth + 12.0f) * 0.5f;

    g.setColour (isOn ? Palette::accent : Palette::control.brighter (dotOffBrightening));
    g.fillEllipse (x0, (float) (h / 2) - 3.0f, 6.0f, 6.0f);

    // The text starts 12 px after the dot's left edge, past the dot and its gap, and never beyond
    // the button's right edge.
    const auto textX = juce::jmin (w, (int) (x0 + 12.0f));
    // An off button's text stays at 80 percent alpha unless hovered; an on button's is always
    // full.
    g.setColour (isOn || highlighted ? Palette::text : Palette::text.withAlpha (dotModeDimTextAlpha));
    // drawFittedText keeps the text on one line and may squeeze it to 70 percent width before
    // truncating.
    g.drawFittedText (text, textX, 0, juce::jmax (0, w - textX - 4), h,
                      juce::Justification::centredLeft, 1, 0.7f);
}

void TurquesaLookAndFeel::drawPlainModeText (juce::Graphics& g, juce::TextButton& button, bool highlighted)
{
    // The "colour" property holds a string Colour::fromString can read, such as one from
    // Colour::toString. Without the property, the palette text colour is used.
    const auto colourText = button.getProperties().getWithDefault ("colour", Palette::text.toString()).toString();
    const auto colour = juce::Colour::fromString (colourText);

    g.setColour (highlighted ? colour : colour.withAlpha (restingTextAlpha));
    g.drawText (button.getButtonText(), button.getLocalBounds().toFloat(), juce::Justification::centred, false);
}

//==============================================================================
juce::Font TurquesaLookAndFeel::getPopupMenuFont()
{
    // Popup menu items are set a point larger than combo box text.
    return makeBoldFont (13.0f);
}

//==============================================================================
void TurquesaLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool,
                                        int, int, int, int, juce::ComboBox&)
{
    g.setColour (Palette::control);
    g.fillRoundedRectangle (insetFace (width, height), cornerSize);

    // The arrow is centred 12 px from the right edge, inside the 18 px that positionComboBoxText
    // keeps clear of the label.
    const auto cx = (float) (width - 12);
    const auto cy = (float) height * 0.5f;

    juce::Path arrow;
    arrow.addTriangle (cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.0f);

    g.setColour (Palette::textDim);
    g.fillPath (arrow);
}

juce::Font TurquesaLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return makeBoldFont (12.0f);
}

void TurquesaLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts 6 px in and ends 18 px before the right edge, so its text never runs under
    // the arrow.
    label.setBounds (6, 0, box.getWidth() - 24, box.getHeight());
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void TurquesaLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (Palette::control);

    g.setColour (Palette::text);
    // Tooltips use a plain 13-point font rather than the bold interface font the other overrides
    // return.
    g.setFont (juce::Font (juce::FontOptions (juce::String(), 13.0f, juce::Font::plain)));
    // The text is inset 8 px sideways and 4 px vertically and may wrap onto up to four lines.
    g.drawFittedText (text, 8, 4, juce::jmax (0, width - 16), juce::jmax (0, height - 8),
                      juce::Justification::centredLeft, 4, 0.0f);
}

} // namespace ui
