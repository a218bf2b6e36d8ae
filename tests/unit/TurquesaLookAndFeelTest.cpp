/*
 * Tests ui::TurquesaLookAndFeel in two ways: by painting its button, tooltip and combo-box
 * routines into fresh transparent software images and reading pixels back, and by querying its
 * colour table and fonts directly. The helpers at the top render a drawing callback and scan a
 * rectangle for its most opaque or brightest pixel. They also compare colours with a small
 * tolerance, because premultiplied storage shifts translucent colours slightly. Parameterised
 * suites pin the colour ids, the derived shades, the face for each button state and the font
 * heights. Later tests reuse those shades, for instance 0xFF374041 as the highlighted face and
 * 0xFF596161 as the unlit dot, so a change to one formula shows up in several places.
 */
#include "Fonts.h"
#include "Palette.h"
#include "TurquesaLookAndFeel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace
{
    juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& draw)
    {
        // Each side is raised to at least one pixel, so a zero-width button still yields an image
        // the checks can scan; the true flag clears it to transparent black, which is why
        // untouched pixels read as 0.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        draw (g);
        return image;
    }

    juce::uint32 pixel (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y).getARGB();
    }

    // The most opaque pixel in a region: the colour of a fully covered glyph
    // pixel when the text is large enough to have one.
    juce::Colour mostOpaque (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Starting from transparent black means an area with nothing drawn returns alpha 0, which
        // several tests assert; on ties the first pixel found in row order wins.
        juce::Colour best (0x00000000u);

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                    best = image.getPixelAt (x, y);

        return best;
    }

    // The brightest pixel in a region: text drawn over an opaque face.
    juce::Colour brightest (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Seeding with the area's top-left pixel requires a non-empty area that lies inside the
        // image.
        auto best = image.getPixelAt (area.getX(), area.getY());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > best.getBrightness())
                    best = image.getPixelAt (x, y);

        return best;
    }

    // Translucent pixels are stored premultiplied, so their colour reads
    // back within a few steps per channel; the alpha reads back exactly.
    ::testing::AssertionResult isColour (juce::Colour actual, juce::Colour expected)
    {
        // With a tolerance of 3, an expected red of 0xE9 accepts any read-back from 0xE6 to 0xEC.
        const auto near = [] (int a, int b) { return std::abs (a - b) <= 3; };

        if (actual.getAlpha() == expected.getAlpha()
            && near (actual.getRed(), expected.getRed())
            && near (actual.getGreen(), expected.getGreen())
            && near (actual.getBlue(), expected.getBlue()))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << actual.toString() << " is not " << expected.toString();
    }

    bool allPixelsAre (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb)
    {
        // The comparison is exact on all four channels; an empty area passes because the loops
        // never run.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (pixel (image, x, y) != argb)
                    return false;

        return true;
    }

    // `brighter` as the look is defined: each channel moves towards 255 by
    // the factor 1 / (1 + k), in single precision, truncated.
    juce::uint32 brighterByFormula (juce::uint32 argb, float k)
    {
        // For 0xFF1F2A2B and k = 0.12 the scale is about 0.8929, so red 31 becomes 255 − 0.8929 ×
        // 224 = 55 (0x37), green 42 becomes 64.82 and blue 43 becomes 65.71, giving 0xFF374041 as
        // in the first shade case.
        const auto scale = 1.0f / (1.0f + k);
        auto channel = [&] (int shift) {
            const auto c = (float) ((argb >> shift) & 0xFF);
            // Casting the float through uint8 drops the fraction, so 64.82 gives 64 and not 65;
            // the alpha byte is carried over untouched.
            return (juce::uint32) (juce::uint8) (255.0f - scale * (255.0f - c)) << shift;
        };
        return (argb & 0xFF000000u) | channel (16) | channel (8) | channel (0);
    }

    // The same look with a font large enough that some glyph pixels are fully
    // covered, so their alpha is the text colour's own.
    struct LargeTextLookAndFeel : public ui::TurquesaLookAndFeel
    {
        // Only the font is replaced, so every colour and alpha decision still comes from the base
        // look and carries over to it.
        juce::Font getTextButtonFont (juce::TextButton&, int) override { return makeBoldFont (60.0f); }
    };

    // Only the label layer is drawn, with no face behind it, so every inked pixel belongs to the
    // text or the dot.
    juce::Image drawText (juce::LookAndFeel& lf, juce::TextButton& button, bool highlighted, bool down = false)
    {
        return render (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g) {
            lf.drawButtonText (g, button, highlighted, down);
        });
    }

    // The red background argument appears in no expected face colour, so the face colour comes
    // from the look itself.
    juce::Image drawFace (juce::LookAndFeel& lf, juce::TextButton& button, bool highlighted, bool down)
    {
        return render (button.getWidth(), button.getHeight(), [&] (juce::Graphics& g) {
            lf.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
        });
    }

    //==========================================================================
    struct ColourCase
    {
        // A raw colour-id number; a few of them are tied to framework constants by
        // ColourIdsMatchTheFrameworksNames.
        int id;
        juce::uint32 expected;
    };

    class ColourTable : public ::testing::TestWithParam<ColourCase> {};

    struct ShadeCase
    {
        float k;
        juce::uint32 expected;
    };

    class DerivedShades : public ::testing::TestWithParam<ShadeCase> {};

    struct FaceCase
    {
        bool highlighted;
        bool down;
        juce::uint32 expected;
    };

    class ButtonFace : public ::testing::TestWithParam<FaceCase> {};

    struct FontCase
    {
        const char* text; // UTF-8
        int buttonHeight;
        // The point height the look returns for the text; in every listed case it does not depend
        // on buttonHeight.
        float expectedHeight;
    };

    class ButtonFont : public ::testing::TestWithParam<FontCase> {};
}

//==============================================================================
TEST_P (ColourTable, SetsThePaletteColours)
{
    const ui::TurquesaLookAndFeel lf;
    // std::hex makes a failure print the id in the same form as the table below.
    EXPECT_EQ (lf.findColour (GetParam().id).getARGB(), GetParam().expected) << std::hex << GetParam().id;
}

// 0xFF444D4E in this table is also the second derived shade, control brighter by 0.2.
INSTANTIATE_TEST_SUITE_P (TwentyFourIds, ColourTable, ::testing::Values (
    ColourCase { 0x1005700, 0xFF0C1112u },
    ColourCase { 0x1000100, 0xFF1F2A2Bu },
    ColourCase { 0x1000102, 0xFFE9E4D8u },
    ColourCase { 0x1000103, 0xFFE9E4D8u },
    ColourCase { 0x1000b00, 0xFF1F2A2Bu },
    ColourCase { 0x1000a00, 0xFFE9E4D8u },
    ColourCase { 0x1000c00, 0x00000000u },
    ColourCase { 0x1000e00, 0xFF82908Fu },
    ColourCase { 0x1000700, 0xFF131A1Bu },
    ColourCase { 0x1000600, 0xFFE9E4D8u },
    ColourCase { 0x1000900, 0xFF1F2A2Bu },
    ColourCase { 0x1000800, 0xFF3CC8B4u },
    ColourCase { 0x1000200, 0xFF1F2A2Bu },
    ColourCase { 0x1000201, 0xFFE9E4D8u },
    ColourCase { 0x1000205, 0x00000000u },
    ColourCase { 0x1000206, 0xFF3CC8B4u },
    ColourCase { 0x1000204, 0xFF3CC8B4u },
    ColourCase { 0x1000400, 0xFF444D4Eu },
    ColourCase { 0x1001b00, 0xFF1F2A2Bu },
    ColourCase { 0x1001c00, 0xFFE9E4D8u },
    ColourCase { 0x1001800, 0xFF131A1Bu },
    ColourCase { 0x1001810, 0xFFE9E4D8u },
    ColourCase { 0x1001820, 0xFF1F2A2Bu },
    ColourCase { 0x1000281, 0xFFE9E4D8u }));

TEST (TurquesaLookAndFeel, ColourIdsMatchTheFrameworksNames)
{
    // Ties raw ids from the table to named framework constants, so a renumbering in the framework
    // fails here instead of silently testing the wrong colour.
    EXPECT_EQ ((int) juce::ResizableWindow::backgroundColourId, 0x1005700);
    EXPECT_EQ ((int) juce::ScrollBar::thumbColourId, 0x1000400);
    EXPECT_EQ ((int) juce::TooltipWindow::backgroundColourId, 0x1001b00);
    EXPECT_EQ ((int) juce::AlertWindow::outlineColourId, 0x1001820);
    EXPECT_EQ ((int) juce::Label::textColourId, 0x1000281);
    EXPECT_EQ ((int) juce::CaretComponent::caretColourId, 0x1000204);
}

TEST (TurquesaLookAndFeel, OtherColoursKeepTheBaseScheme)
{
    const ui::TurquesaLookAndFeel lf;
    const juce::LookAndFeel_V4 base;

    // None of these ids is in the table, and each must read exactly as a default LookAndFeel_V4
    // reads it.
    for (const auto id : { (int) juce::Slider::thumbColourId, (int) juce::ListBox::backgroundColourId,
                           (int) juce::ToggleButton::tickColourId, (int) juce::Label::backgroundColourId })
        EXPECT_EQ (lf.findColour (id), base.findColour (id)) << std::hex << id;
}

//==============================================================================
TEST_P (DerivedShades, BrighterControlFollowsTheFormula)
{
    const auto& c = GetParam();
    EXPECT_EQ (brighterByFormula (Palette::control.getARGB(), c.k), c.expected);
    // The local formula and Colour::brighter must both match the table, which fixes the shades to
    // brighter's single-precision arithmetic.
    EXPECT_EQ (Palette::control.brighter (c.k).getARGB(), c.expected);
}

// The shades reappear later: 0.12 as the highlighted or pressed face and 0.35 as the unlit dot.
INSTANTIATE_TEST_SUITE_P (ThreeShades, DerivedShades, ::testing::Values (
    ShadeCase { 0.12f, 0xFF374041u },
    ShadeCase { 0.2f, 0xFF444D4Eu },
    ShadeCase { 0.35f, 0xFF596161u }));

//==============================================================================
TEST_P (ButtonFace, FillsAnInsetRoundedFace)
{
    const auto& c = GetParam();
    ui::TurquesaLookAndFeel lf;
    juce::TextButton button ("+");
    // At 40 x 24 the face is inset one pixel from every edge; (3, 3) lies past the corner rounding
    // while (1, 1) does not.
    button.setSize (40, 24);

    const auto image = drawFace (lf, button, c.highlighted, c.down);

    EXPECT_EQ (pixel (image, 20, 12), c.expected);
    EXPECT_EQ (pixel (image, 3, 3), c.expected);
    EXPECT_EQ (pixel (image, 36, 20), c.expected);
    EXPECT_EQ (pixel (image, 1, 12), c.expected);
    EXPECT_EQ (pixel (image, 38, 12), c.expected);
    EXPECT_EQ (pixel (image, 0, 12), 0u) << "the face is inset by one pixel";
    EXPECT_EQ (pixel (image, 39, 12), 0u);
    EXPECT_EQ (pixel (image, 20, 0), 0u);
    EXPECT_EQ (pixel (image, 20, 23), 0u);
    EXPECT_EQ (pixel (image, 1, 1), 0u) << "rounded corner";
}

// Any highlighted or pressed state gives the same brighter face; only the idle state uses
// 0xFF1F2A2B.
INSTANTIATE_TEST_SUITE_P (States, ButtonFace, ::testing::Values (
    FaceCase { false, false, 0xFF1F2A2Bu },
    FaceCase { true, false, 0xFF374041u },
    FaceCase { false, true, 0xFF374041u },
    FaceCase { true, true, 0xFF374041u }));

TEST (TurquesaLookAndFeel, NarrowOrFlatButtonsDrawNoFace)
{
    ui::TurquesaLookAndFeel lf;
    juce::TextButton button;

    // A width or height of 2 or less leaves the image untouched, including width 0, which render
    // widens to one pixel.
    for (const auto [w, h] : { std::pair { 2, 24 }, std::pair { 1, 24 }, std::pair { 0, 24 },
                               std::pair { 40, 2 }, std::pair { 40, 1 } })
    {
        button.setSize (w, h);
        const auto image = drawFace (lf, button, true, false);
        EXPECT_TRUE (allPixelsAre (image, image.getBounds(), 0u)) << w << " x " << h;
    }

    // Three pixels is the smallest width checked that produces a face.
    button.setSize (3, 24);
    EXPECT_NE (mostOpaque (drawFace (lf, button, false, false), { 0, 0, 3, 24 }).getAlpha(), 0);
}

TEST (TurquesaLookAndFeel, TextButtonPaintsThroughTheLook)
{
    ui::TurquesaLookAndFeel lf;
    juce::TextButton button (juce::String::fromUTF8 ("\xe2\x88\x92"));
    button.setLookAndFeel (&lf);
    button.setSize (30, 24);

    // The snapshot runs the button's own paint path with the look attached, instead of calling the
    // drawing methods directly.
    const auto snapshot = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (pixel (snapshot, 3, 3), 0xFF1F2A2Bu);
    EXPECT_EQ (pixel (snapshot, 0, 0), 0u);

    // A pixel brighter than the face colour inside the central box shows the sign was painted
    // after the face.
    EXPECT_GT (brightest (snapshot, { 8, 6, 14, 12 }).getBrightness(), Palette::control.getBrightness())
        << "the sign is drawn over the face";

    // Detaches the look before the look and the button go out of scope.
    button.setLookAndFeel (nullptr);
}

//==============================================================================
TEST_P (ButtonFont, SingleSignsAreLarger)
{
    const auto& c = GetParam();
    ui::TurquesaLookAndFeel lf;
    juce::TextButton button (juce::String::fromUTF8 (c.text));

    const auto font = lf.getTextButtonFont (button, c.buttonHeight);
    EXPECT_FLOAT_EQ (font.getHeight(), c.expectedHeight) << c.text;
    EXPECT_TRUE (font.isBold());
}

// In these cases a single non-letter character gets 15 points whatever the button height, while
// letters, empty text and longer texts get 11.
INSTANTIATE_TEST_SUITE_P (Texts, ButtonFont, ::testing::Values (
    FontCase { "\xe2\x88\x92", 24, 15.0f },
    FontCase { "+", 24, 15.0f },
    FontCase { "?", 10, 15.0f },
    FontCase { "7", 60, 15.0f },
    FontCase { "EN", 24, 11.0f },
    FontCase { "ES", 60, 11.0f },
    FontCase { "A4 440", 24, 11.0f },
    FontCase { "LA4 440", 24, 11.0f },
    FontCase { "", 24, 11.0f },
    FontCase { "a", 24, 11.0f },
    FontCase { "Q", 10, 11.0f },
    FontCase { "+1", 24, 11.0f }));

TEST (TurquesaLookAndFeel, MenuAndComboFontsAreBold)
{
    ui::TurquesaLookAndFeel lf;
    juce::ComboBox box;

    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 13.0f);
    EXPECT_TRUE (lf.getPopupMenuFont().isBold());
    EXPECT_FLOAT_EQ (lf.getComboBoxFont (box).getHeight(), 12.0f);
    EXPECT_TRUE (lf.getComboBoxFont (box).isBold());
}

//==============================================================================
TEST (TurquesaLookAndFeel, PlainTextIsDimmedUntilHighlighted)
{
    LargeTextLookAndFeel lf;
    juce::TextButton button ("E");
    button.setSize (100, 80);

    // A 60-point glyph has fully covered pixels, so the most opaque one carries the resting alpha
    // itself, 217.
    const auto resting = mostOpaque (drawText (lf, button, false), button.getLocalBounds());
    EXPECT_TRUE (isColour (resting, Palette::text.withAlpha ((juce::uint8) 217)));

    const auto pressedOnly = mostOpaque (drawText (lf, button, false, true), button.getLocalBounds());
    EXPECT_EQ (pressedOnly.getAlpha(), 217) << "being down does not change the text";

    const auto highlighted = mostOpaque (drawText (lf, button, true), button.getLocalBounds());
    // Highlighted text is opaque, so the exact palette value is expected and no tolerance is
    // needed.
    EXPECT_EQ (highlighted.getARGB(), Palette::text.getARGB());
}

TEST (TurquesaLookAndFeel, PlainTextIsCentred)
{
    LargeTextLookAndFeel lf;
    juce::TextButton button ("I");
    button.setSize (200, 80);

    const auto image = drawText (lf, button, true);
    // In a 200-wide image the "I" stays out of the outer 80 columns on each side and fully covers
    // the 20 x 20 square at the centre.
    EXPECT_EQ (mostOpaque (image, { 0, 0, 80, 80 }).getAlpha(), 0);
    EXPECT_EQ (mostOpaque (image, { 120, 0, 80, 80 }).getAlpha(), 0);
    EXPECT_EQ (mostOpaque (image, { 90, 30, 20, 20 }).getAlpha(), 255);
}

TEST (TurquesaLookAndFeel, RealButtonFontsShowTheRestingAlpha)
{
    ui::TurquesaLookAndFeel lf;

    for (const auto* text : { "+", "EN" })
    {
        juce::TextButton button (text);
        button.setSize (40, 24);

        // At the real font size no glyph pixel need be fully covered, so only an upper bound of
        // 217 and some visible ink are checked.
        EXPECT_LE (mostOpaque (drawText (lf, button, false), button.getLocalBounds()).getAlpha(), 217) << text;
        EXPECT_GT (mostOpaque (drawText (lf, button, false), button.getLocalBounds()).getAlpha(), 0) << text;
    }
}

TEST (TurquesaLookAndFeel, ColourPropertyIsReadAsHexadecimal)
{
    LargeTextLookAndFeel lf;
    juce::TextButton button ("E");
    button.setSize (100, 80);

    // An eight-digit value is opaque and replaces the palette text colour, at alpha 217 at rest
    // and unchanged when highlighted.
    button.getProperties().set ("colour", "ff3cc8b4");
    EXPECT_TRUE (isColour (mostOpaque (drawText (lf, button, false), button.getLocalBounds()),
                           Palette::accent.withAlpha ((juce::uint8) 217)));
    EXPECT_EQ (mostOpaque (drawText (lf, button, true), button.getLocalBounds()).getARGB(), Palette::accent.getARGB());

    // Six digits leave the alpha at zero: the text shows only at rest.
    button.getProperties().set ("colour", "3cc8b4");
    // Highlighted text keeps the property colour's own alpha, here zero, while resting text is
    // forced to 217.
    EXPECT_EQ (mostOpaque (drawText (lf, button, true), button.getLocalBounds()).getAlpha(), 0);
    EXPECT_TRUE (isColour (mostOpaque (drawText (lf, button, false), button.getLocalBounds()),
                           Palette::accent.withAlpha ((juce::uint8) 217)));
}

//==============================================================================
namespace
{
    struct DotProbe
    {
        int dotX, dotY, textX;
    };

    // Where the dot's centre and the text's left edge fall for a button.
    DotProbe dotPosition (juce::TextButton& button, const juce::Font& font)
    {
        // For an 80-wide button and a label wider than 60 pixels, textWidth clamps to 60 and x0 =
        // 40 − 36 = 4, so the dot is probed at x 7, the text starts at 16, and h / 2 gives row 12.
        const auto w = button.getWidth();
        const auto h = button.getHeight();
        const auto textWidth = juce::jmin (juce::GlyphArrangement::getStringWidth (font, button.getButtonText()),
                                           (float) (w - 20));
        const auto x0 = (float) (w / 2) - (textWidth + 12.0f) * 0.5f;
        // The jmin keeps textX inside the button when the text is wider than it.
        return { (int) (x0 + 3.0f), h / 2, juce::jmin (w, (int) (x0 + 12.0f)) };
    }
}

TEST (TurquesaLookAndFeel, DotModeShowsTheToggleState)
{
    ui::TurquesaLookAndFeel lf;

    for (const auto* text : { "Hz", "A label much wider than its button" })
    {
        juce::TextButton button (text);
        button.setSize (80, 24);
        // Clicking that toggles the state turns dot mode on without any property; the wide label
        // checks that the clamp to w − 20 still puts the dot where the probe looks.
        button.setClickingTogglesState (true);
        const auto probe = dotPosition (button, makeBoldFont (11.0f));

        button.setToggleState (true, juce::dontSendNotification);
        EXPECT_EQ (pixel (drawText (lf, button, false), probe.dotX, probe.dotY), Palette::accent.getARGB()) << text;

        button.setToggleState (false, juce::dontSendNotification);
        // The unlit dot is the third derived shade, control brighter by 0.35.
        EXPECT_EQ (pixel (drawText (lf, button, false), probe.dotX, probe.dotY), 0xFF596161u) << text;
    }
}

TEST (TurquesaLookAndFeel, DotPropertyTurnsOnDotMode)
{
    ui::TurquesaLookAndFeel lf;
    juce::TextButton button ("Hz");
    button.setSize (80, 24);
    const auto probe = dotPosition (button, makeBoldFont (11.0f));

    // Without toggling on click and without the property, no unlit dot is drawn at that spot.
    EXPECT_NE (pixel (drawText (lf, button, false), probe.dotX, probe.dotY), 0xFF596161u);

    button.getProperties().set ("dot", true);
    EXPECT_EQ (pixel (drawText (lf, button, false), probe.dotX, probe.dotY), 0xFF596161u);

    // A zero value turns dot mode off again, so the property's value is read, not just its
    // presence.
    button.getProperties().set ("dot", 0);
    EXPECT_NE (pixel (drawText (lf, button, false), probe.dotX, probe.dotY), 0xFF596161u);
}

TEST (TurquesaLookAndFeel, DotModeTextAlphaFollowsStateAndHighlight)
{
    LargeTextLookAndFeel lf;
    juce::TextButton button ("E");
    button.setSize (200, 80);
    button.getProperties().set ("dot", true);
    const auto probe = dotPosition (button, makeBoldFont (60.0f));
    // The text area runs from the text's left edge to the right side of the button.
    const juce::Rectangle<int> textArea (probe.textX, 0, 200 - probe.textX, 80);

    // In dot mode the resting text alpha is 204 instead of the 217 of plain buttons; highlight or
    // the on state makes it opaque.
    EXPECT_TRUE (isColour (mostOpaque (drawText (lf, button, false), textArea),
                           Palette::text.withAlpha ((juce::uint8) 204)));
    EXPECT_EQ (mostOpaque (drawText (lf, button, true), textArea).getARGB(), Palette::text.getARGB());

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (mostOpaque (drawText (lf, button, false), textArea).getARGB(), Palette::text.getARGB());
    // Ending six pixels before textX keeps the text out of the region, while the dot probed at
    // textX − 9 stays inside it.
    EXPECT_EQ (mostOpaque (drawText (lf, button, false), { 0, 0, probe.textX - 6, 80 }).getARGB(),
               Palette::accent.getARGB()) << "only the dot lies left of the text";
}

//==============================================================================
TEST (TurquesaLookAndFeel, TooltipIsAPlainBoxWithInsetText)
{
    ui::TurquesaLookAndFeel lf;
    // The tooltip fills the whole image in the control colour with square corners and keeps its
    // text 8 pixels from the sides and 4 from the top and bottom.
    constexpr int w = 240, h = 48;
    const auto control = Palette::control.getARGB();

    const auto image = render (w, h, [&] (juce::Graphics& g) {
        lf.drawTooltip (g, "Calibration: the A4 frequency. Wheel or buttons in 1 Hz steps; click for the list.", w, h);
    });

    EXPECT_EQ (pixel (image, 0, 0), control) << "square corners";
    EXPECT_EQ (pixel (image, w - 1, h - 1), control);
    EXPECT_TRUE (allPixelsAre (image, { 0, 0, 8, h }, control)) << "left inset";
    EXPECT_TRUE (allPixelsAre (image, { w - 8, 0, 8, h }, control)) << "right inset";
    EXPECT_TRUE (allPixelsAre (image, { 0, 0, w, 4 }, control)) << "top inset";
    EXPECT_TRUE (allPixelsAre (image, { 0, h - 4, w, 4 }, control)) << "bottom inset";
    // Ink in the strip just inside the left inset shows the text begins at the inset.
    EXPECT_FALSE (allPixelsAre (image, { 8, 4, 4, h - 8 }, control)) << "text starts at the left inset";
}

TEST (TurquesaLookAndFeel, TooltipTextIsInTheTextColour)
{
    ui::TurquesaLookAndFeel lf;
    const auto image = render (200, 30, [&] (juce::Graphics& g) { lf.drawTooltip (g, "MMMM", 200, 30); });
    // Glyph pixels are brighter than the background, so the brightest pixel is a fully covered
    // glyph pixel in the text colour.
    EXPECT_EQ (brightest (image, image.getBounds()).getARGB(), Palette::text.getARGB());
}

TEST (TurquesaLookAndFeel, SmallTooltipShowsOnlyItsBackground)
{
    ui::TurquesaLookAndFeel lf;

    // Removing the 8-pixel side insets from 16, or the 4-pixel top and bottom insets from 8,
    // leaves no room, so no text may be drawn; the smaller sizes check below that bound.
    for (const auto size : { std::pair { 16, 40 }, std::pair { 10, 40 }, std::pair { 200, 8 }, std::pair { 200, 5 } })
    {
        const auto [w, h] = size;
        // The init-captures copy w and h because structured bindings cannot be captured directly
        // before C++20.
        const auto image = render (w, h, [&, w = w, h = h] (juce::Graphics& g) { lf.drawTooltip (g, "MMMM text", w, h); });
        EXPECT_TRUE (allPixelsAre (image, image.getBounds(), Palette::control.getARGB())) << w << " x " << h;
    }
}

//==============================================================================
TEST (TurquesaLookAndFeel, ComboBoxLooksTheSamePressedOrNot)
{
    ui::TurquesaLookAndFeel lf;
    juce::ComboBox box;
    box.setSize (120, 24);

    auto draw = [&] (bool down) {
        // The arrow region is passed as x 90 and width 30; only the down flag differs between the
        // two draws.
        return render (120, 24, [&] (juce::Graphics& g) { lf.drawComboBox (g, 120, 24, down, 90, 0, 30, 24, box); });
    };

    const auto atRest = draw (false);
    const auto pressed = draw (true);

    // ASSERT stops at the first differing pixel instead of reporting thousands.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ (pixel (atRest, x, y), pixel (pressed, x, y)) << x << ", " << y;

    EXPECT_EQ (pixel (atRest, 40, 12), Palette::control.getARGB());
    EXPECT_EQ (pixel (atRest, 0, 12), 0u);
    // The arrow's ink at row 11 ends above row 17, where the control colour shows again.
    EXPECT_EQ (pixel (atRest, 108, 11), Palette::textDim.getARGB()) << "the arrow";
    EXPECT_EQ (pixel (atRest, 108, 17), Palette::control.getARGB()) << "below the arrow's tip";
}

TEST (TurquesaLookAndFeel, ComboBoxTextSitsLeftOfTheArrow)
{
    ui::TurquesaLookAndFeel lf;
    juce::ComboBox box;
    juce::Label label;

    box.setSize (120, 24);
    lf.positionComboBoxText (box, label);
    // The label starts 6 pixels in and ends at 102, leaving 18 pixels on the right of a 120-wide
    // box.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (6, 0, 96, 24));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 12.0f);
    EXPECT_TRUE (label.getFont().isBold());

    box.setSize (10, 24);
    lf.positionComboBoxText (box, label);
    // With only 10 pixels the label keeps x 6 and gets width 0 instead of a negative width.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (6, 0, 0, 24));
}
