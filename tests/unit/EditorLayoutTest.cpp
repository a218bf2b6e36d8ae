/*
 * Checks the editor's geometry and header drawing through the shared test harness. Each test
 * builds an EditorUnderTest, then either resizes it and compares the button bounds and the readout
 * and history rectangles with fixed rows, or renders it and counts pixels of palette colours in
 * known boxes. The emblem and title tests also call the free parsing and naming functions
 * directly.
 */
#include "EditorTestSupport.h"

using namespace editor_test;

namespace
{
    // One expected layout per editor size: the bounds of the five header buttons and of the two
    // panel rectangles, all in editor coordinates.
    struct LayoutCase
    {
        int width, height;
        juce::Rectangle<int> minus, a4, plus, language, about, readout, history;
    };

    // At 640 x 400 the about button ends at 628, which is 640 - 12. The panels span 616 = 640 -
    // 24, and the heights 159 + 10 + 163 = 332 fill 400 - 58 - 10. The other rows keep the same
    // sums, for example 150 + 10 + 112 = 272 = 340 - 68.
    const LayoutCase layoutCases[] = {
        { 640, 400, { 386, 10, 28, 28 }, { 416, 10, 104, 28 }, { 522, 10, 28, 28 }, { 562, 10, 34, 28 },
          { 600, 10, 28, 28 }, { 12, 58, 616, 159 }, { 12, 227, 616, 163 } },
        { 520, 340, { 266, 10, 28, 28 }, { 296, 10, 104, 28 }, { 402, 10, 28, 28 }, { 442, 10, 34, 28 },
          { 480, 10, 28, 28 }, { 12, 58, 496, 150 }, { 12, 218, 496, 112 } },
        { 1400, 900, { 1146, 10, 28, 28 }, { 1176, 10, 104, 28 }, { 1282, 10, 28, 28 }, { 1322, 10, 34, 28 },
          { 1360, 10, 28, 28 }, { 12, 58, 1376, 399 }, { 12, 467, 1376, 423 } },
        // Below the limits, as a host might force: nothing goes negative.
        { 200, 40, { 12, 10, 0, 20 }, { 12, 10, 68, 20 }, { 82, 10, 28, 20 }, { 122, 10, 34, 20 },
          { 160, 10, 28, 20 }, { 12, 50, 176, 0 }, { 12, 50, 176, 0 } },
    };
}

TEST (EditorLayout, ButtonsAndPanelsAtEachSize)
{
    EditorUnderTest t;
    auto& editor = *t.editor;

    // All sizes run on one editor in sequence, so a layout that kept anything from the previous
    // size would fail at the next row.
    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        editor.setSize (c.width, c.height);
        // ASSERT rather than EXPECT, because if the size were not taken as given, every bound
        // below would be compared with the wrong row.
        ASSERT_EQ (editor.getWidth(), c.width);
        ASSERT_EQ (editor.getHeight(), c.height);

        EXPECT_EQ (editor.minusButton.getBounds(), c.minus);
        EXPECT_EQ (editor.a4Button.getBounds(), c.a4);
        EXPECT_EQ (editor.plusButton.getBounds(), c.plus);
        EXPECT_EQ (editor.languageButton.getBounds(), c.language);
        EXPECT_EQ (editor.aboutButton.getBounds(), c.about);
        // readoutArea and historyArea are rectangles held by the editor itself, so they are
        // compared directly rather than through child components.
        EXPECT_EQ (editor.readoutArea, c.readout);
        EXPECT_EQ (editor.historyArea, c.history);
    }
}

TEST (EditorLayout, OpensAtDefaultSizeWithinItsLimits)
{
    EditorUnderTest t;
    auto& editor = *t.editor;

    // The default size is the first table row, and the limits below equal the second and third
    // rows.
    EXPECT_EQ (editor.getWidth(), 640);
    EXPECT_EQ (editor.getHeight(), 400);
    EXPECT_TRUE (editor.isResizable());

    auto* constrainer = editor.getConstrainer();
    // ASSERT stops the test before a null constrainer is dereferenced.
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 520);
    EXPECT_EQ (constrainer->getMinimumHeight(), 340);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1400);
    EXPECT_EQ (constrainer->getMaximumHeight(), 900);
}

// The title is drawn from x 52 to 8 pixels before the minus button, in the
// header's height; at 200 x 40 its box has no width and nothing shows.
TEST (EditorLayout, TitleBoxInTheHeader)
{
    EditorUnderTest t;
    auto& editor = *t.editor;

    const auto image = renderEditor (editor);
    // The box is 326 wide because it ends 8 pixels before the minus button at x 386 (52 + 326 =
    // 378). The last argument is the colour tolerance passed to countPixels.
    const int titlePixels = countPixels (image, { 52, 0, 326, 48 }, Palette::text, 8);
    EXPECT_GT (titlePixels, 100);
    // The 12 pixels between the emblem box and the title's start hold no text.
    EXPECT_EQ (countPixels (image, { 40, 0, 12, 48 }, Palette::text, 8), 0);
    EXPECT_EQ (countPixels (image, { 200, 0, 186, 48 }, Palette::text, 8), 0) << "the title is short of the box's end";

    // The header strip runs across the whole width, the background below.
    EXPECT_TRUE (pixelIs (image, 45, 5, Palette::panel));
    // y 45 is still inside the 48-pixel header, while y 52 falls in the gap above the readout at
    // 58.
    EXPECT_TRUE (pixelIs (image, 635, 45, Palette::panel));
    EXPECT_TRUE (pixelIs (image, 5, 52, Palette::background));

    editor.setSize (200, 40);
    const auto small = renderEditor (editor);
    // Only x 0 to 12 is checked, the strip left of where the collapsed minus button sits at this
    // size.
    EXPECT_EQ (countPixels (small, { 0, 0, 12, 40 }, Palette::text, 8), 0);
}

TEST (EditorLayout, EmblemInItsBoxAndAbsentWhenItDoesNotParse)
{
    EditorUnderTest t;
    auto& editor = *t.editor;
    // The emblem is held by a pointer that reset() empties; ASSERT makes sure it parsed before
    // anything is measured.
    ASSERT_NE (editor.emblem, nullptr);

    const juce::Rectangle<int> emblemBox { 10, 10, 28, 28 };
    // 28 * 28 = 784 pixels; at least 101 of them must differ from the panel colour for the emblem
    // to count as drawn.
    const int boxPixels = emblemBox.getWidth() * emblemBox.getHeight();
    const auto withEmblem = renderEditor (editor);
    EXPECT_GT (boxPixels - countPixels (withEmblem, emblemBox, Palette::panel, 0), 100);
    // Tolerance 0: all 480 pixels of the 10 x 48 strip must be exactly the panel colour.
    EXPECT_EQ (countPixels (withEmblem, { 0, 0, 10, 48 }, Palette::panel, 0), 10 * 48)
        << "nothing is drawn left of the emblem box";

    // Emptying the pointer stands for a parse that failed; the box must then be all 784 panel
    // pixels.
    editor.emblem.reset();
    const auto without = renderEditor (editor);
    EXPECT_EQ (countPixels (without, emblemBox, Palette::panel, 0), boxPixels);
    EXPECT_GT (countPixels (without, { 52, 0, 326, 48 }, Palette::text, 8), 100) << "the title stays in place";
}

TEST (EditorLayout, EmblemParsingRejectsWhatIsNotSvg)
{
    EXPECT_NE (createEmblemDrawable(), nullptr);
    EXPECT_NE (createDrawableFromSvgText ("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 128 128\">"
                                          "<rect width=\"10\" height=\"10\"/></svg>"),
               nullptr);
    // A non-svg root element, a truncated tag and an empty string each give null.
    EXPECT_EQ (createDrawableFromSvgText ("<html><body/></html>"), nullptr);
    EXPECT_EQ (createDrawableFromSvgText ("<svg viewBox=\"0 0 128 128\"><rect"), nullptr);
    EXPECT_EQ (createDrawableFromSvgText (""), nullptr);
}

TEST (EditorLayout, HeaderButtonsInOrder)
{
    EditorUnderTest t;
    auto& editor = *t.editor;

    // The expected text is built with fromUTF8, so it is compared as the same Unicode string the
    // button holds.
    EXPECT_EQ (editor.minusButton.getButtonText(), juce::String::fromUTF8 ("\xe2\x88\x92"));
    EXPECT_EQ (editor.plusButton.getButtonText(), "+");
    EXPECT_EQ (editor.aboutButton.getButtonText(), "?");

    // The buttons in their order, then the tooltip window, which the framework
    // keeps above them as an always-on-top child, and the resize corner.
    ASSERT_EQ (editor.getNumChildComponents(), 7);
    EXPECT_EQ (editor.tooltipWindow.getParentComponent(), &editor);
    EXPECT_FALSE (editor.tooltipWindow.isVisible());
    const juce::Component* buttons[] = { &editor.minusButton, &editor.a4Button, &editor.plusButton,
                                         &editor.languageButton, &editor.aboutButton };
    for (int i = 0; i < 5; ++i)
    {
        // Child indices follow the order the buttons were added in.
        EXPECT_EQ (editor.getChildComponent (i), buttons[i]);
        EXPECT_TRUE (buttons[i]->isVisible());
        // The look-and-feel is compared by address, so each button must use the editor's own
        // instance.
        EXPECT_EQ (&buttons[i]->getLookAndFeel(), &editor.turquesaLookAndFeel);
    }
}

TEST (EditorLayout, TitleIsTheProductName)
{
    EXPECT_EQ (editorTitle(), juce::String::fromUTF8 ("VELKOR\xc3\x8dN"));
}
