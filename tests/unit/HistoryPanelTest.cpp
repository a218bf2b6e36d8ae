#include "EditorTestSupport.h"
#include "Fonts.h"
#include "HistoryTexts.h"

#include <array>
#include <cmath>

using namespace editor_test;

// At 640 x 400 the history panel is (12, 227, 616, 163): the plot is
// (74, 235, 544, 131) with its middle at y 300.5 and its right edge at 618;
// at 48 kHz each entry is 512 / 48000 s, 0.58 pixels apart.
namespace
{
    constexpr double hop48k = 512.0 / 48000.0;

    float entryX (int j) { return 618.0f - (float) (j * hop48k / 10.0) * 544.0f; }

    // How far a pixel has moved from the panel towards the accent colour:
    // 0 for the bare panel, 1 for a fully covered opaque accent trace.
    float accentStrength (juce::Colour pixel)
    {
        return (float) (pixel.getGreen() - Palette::panel.getGreen())
             / (float) (Palette::accent.getGreen() - Palette::panel.getGreen());
    }

    // A level trace of entries 0 .. newest-to-oldest drawn as separate
    // two-point segments, each laid over the pixel by its own coverage.
    juce::Colour levelTraceColour (int pixelX, int entries, juce::Colour colour, float alpha)
    {
        double panelWeight = 1.0;
        for (int j = 1; j < entries; ++j)
        {
            const double overlap = std::min ((double) entryX (j - 1), pixelX + 1.0) - std::max ((double) entryX (j), (double) pixelX);
            if (overlap > 0.0)
                panelWeight *= 1.0 - alpha * overlap;
        }
        return Palette::panel.interpolatedWith (colour, (float) (1.0 - panelWeight));
    }

    // The y of a horizontal line of the grid, found as the centroid of the
    // rows a column of pixels is darkened or lightened in around it.
    float lineCentre (const juce::Image& image, int x, float expectedY, juce::Colour lineColour)
    {
        const float full = lineColour.getPerceivedBrightness() - Palette::panel.getPerceivedBrightness();
        float sum = 0.0f, weighted = 0.0f;
        for (int y = (int) expectedY - 3; y <= (int) expectedY + 3; ++y)
        {
            const float weight = (image.getPixelAt (x, y).getPerceivedBrightness() - Palette::panel.getPerceivedBrightness()) / full;
            sum += weight;
            weighted += weight * ((float) y + 0.5f);
        }
        return sum > 0.0f ? weighted / sum : -1.0f;
    }

    void fillHistory (PitchAnalyser& analyser, int entries, float frequency, float stability)
    {
        for (int i = 0; i < entries; ++i)
            appendHistory (analyser, frequency, stability);
    }

    juce::Image renderAt (EditorUnderTest& t, int lastNote)
    {
        t.editor->lastNote = lastNote;
        return renderEditor (*t.editor);
    }

    const juce::Rectangle<int> promptBox { 74, 308, 544, 58 };
}

TEST (HistoryPanel, ZoomedGridLinesWithoutAHistory)
{
    EditorUnderTest t;
    const auto image = renderAt (t, 69);

    EXPECT_TRUE (pixelIs (image, 300, 300, Palette::control.brighter (0.25f))) << "centre line, y 300 .. 301";
    EXPECT_TRUE (pixelIs (image, 300, 299, Palette::panel));

    for (const float y : { 355.08f, 327.79f, 273.21f, 245.92f })
        EXPECT_NEAR (lineCentre (image, 300, y, Palette::control), y, 0.15f) << "grid line at " << y;

    EXPECT_TRUE (pixelIs (image, 20, 300, Palette::panel)) << "panel background left of the labels";
}

TEST (HistoryPanel, WideGridOnceAPitchStraysMoreThanHalfASemitone)
{
    struct Case
    {
        double offset;
        bool wide;
    };

    for (const auto c : { Case { 0.45, false }, Case { -0.45, false }, Case { 0.55, true }, Case { -0.7, true } })
    {
        EditorUnderTest t;
        fillHistory (t.processor.analyser, 3, frequencyOfNote (69.0), 0.9f);
        appendHistory (t.processor.analyser, frequencyOfNote (69.0 + c.offset), 0.9f);
        fillHistory (t.processor.analyser, 3, frequencyOfNote (69.0), 0.9f);
        const auto image = renderAt (t, 69);

        const std::vector<float> lines = c.wide ? std::vector<float> { 352.9f, 326.7f, 274.3f, 248.1f }
                                                : std::vector<float> { 355.08f, 327.79f, 273.21f, 245.92f };
        for (const float y : lines)
            EXPECT_NEAR (lineCentre (image, 200, y, Palette::control), y, 0.15f) << "offset " << c.offset << ", line " << y;
    }
}

TEST (HistoryPanel, TimeAxisAndLabelsInDimText)
{
    EditorUnderTest t;
    const auto image = renderAt (t, 69);

    // "-10 s" at the plot's left edge, "-5 s" centred on 346, "now" ending at 618.
    EXPECT_GT (countInk (image, { 74, 366, 40, 16 }, Palette::textDim), 10);
    EXPECT_GT (countInk (image, { 326, 366, 40, 16 }, Palette::textDim), 10);
    EXPECT_GT (countInk (image, { 588, 366, 30, 16 }, Palette::textDim), 10);
    EXPECT_EQ (countInk (image, { 130, 366, 150, 16 }, Palette::textDim), 0);

    // Grid labels in the column left of the plot; the centre one in text.
    EXPECT_GT (countPixels (image, { 22, 292, 52, 16 }, Palette::text, 8), 10);
    EXPECT_GT (countPixels (image, { 22, 240, 52, 12 }, Palette::textDim, 8), 10);
}

TEST (HistoryPanel, PromptOnlyBeforeTheFirstNote)
{
    EditorUnderTest t;
    const auto before = renderAt (t, -1);
    EXPECT_GT (countPixels (before, promptBox, Palette::textDim, 8), 50);
    EXPECT_EQ (countPixels (before, { 22, 292, 52, 16 }, Palette::text, 30), 0) << "the centre label is dim before a note";
    EXPECT_GT (countPixels (before, { 22, 292, 52, 16 }, Palette::textDim, 8), 10);

    const auto after = renderAt (t, 69);
    EXPECT_EQ (countPixels (after, promptBox, Palette::textDim, 30), 0);

    // Losing the pitch later does not bring the prompt back.
    t.editor->readingState = ReadingState::noPitch;
    const auto lost = renderAt (t, 69);
    EXPECT_EQ (countPixels (lost, promptBox, Palette::textDim, 30), 0);
}

// Entries 20 cents sharp of A4 sit at y 278.67 on the zoomed grid; the trace
// is 2 pixels thick, so row 278 is fully covered where it runs.
TEST (HistoryPanel, GapBreaksTheTrace)
{
    EditorUnderTest t;
    auto& analyser = t.processor.analyser;
    const float sharp = frequencyOfNote (69.2);

    fillHistory (analyser, 140, sharp, 1.0f);   // j = 199 .. 60
    fillHistory (analyser, 10, 0.0f, 0.0f);     // j = 59 .. 50: no pitch
    fillHistory (analyser, 50, sharp, 1.0f);    // j = 49 .. 0
    const auto image = renderAt (t, 69);

    EXPECT_GT (accentStrength (image.getPixelAt ((int) entryX (20), 278)), 0.6f);
    EXPECT_TRUE (pixelIs (image, (int) entryX (20), 275, Palette::panel)) << "2 pixels thick";
    EXPECT_TRUE (pixelIs (image, (int) entryX (55), 278, Palette::panel)) << "the gap";
    EXPECT_GT (accentStrength (image.getPixelAt ((int) entryX (100), 278)), 0.6f);
    EXPECT_TRUE (pixelIs (image, (int) entryX (250), 278, Palette::panel)) << "older than the history";
}

// Two levels a jump apart on either side of A4; between them only the step
// from entry 100 to entry 99 can be drawn.
TEST (HistoryPanel, JumpOfHalfASemitoneOrMoreIsNotJoined)
{
    struct Case
    {
        double jump;
        bool joined;
    };

    for (const auto c : { Case { 0.4, true }, Case { 0.6, false } })
    {
        EditorUnderTest t;
        auto& analyser = t.processor.analyser;
        fillHistory (analyser, 100, frequencyOfNote (69.0 - c.jump / 2.0), 1.0f);
        fillHistory (analyser, 100, frequencyOfNote (69.0 + c.jump / 2.0), 1.0f);
        const auto image = renderAt (t, 69);

        float strongest = 0.0f;
        for (int x = (int) entryX (100) - 1; x <= (int) entryX (99) + 1; ++x)
            for (int y = 296; y <= 305; ++y)
                strongest = std::max (strongest, accentStrength (image.getPixelAt (x, y)));

        if (c.joined)
            EXPECT_GT (strongest, 0.6f) << "jump " << c.jump;
        else
            EXPECT_LT (strongest, 0.4f) << "jump " << c.jump;
    }
}

TEST (HistoryPanel, TraceColourAndAlphaFollowStability)
{
    struct Case
    {
        float stability;
        juce::Colour colour;
        float alpha;
    };

    for (const auto c : { Case { 0.2f, Palette::sand, 0.4f }, Case { 0.59f, Palette::sand, 0.6925f },
                          Case { 0.6f, Palette::accent, 0.7f }, Case { 1.0f, Palette::accent, 1.0f } })
    {
        EditorUnderTest t;
        fillHistory (t.processor.analyser, 100, frequencyOfNote (69.2), c.stability);
        const auto image = renderAt (t, 69);

        for (const int x : { 560, 590, 600 })
            EXPECT_TRUE (pixelIs (image, x, 278, levelTraceColour (x, 100, c.colour, c.alpha), 5))
                << "stability " << c.stability;
    }

    // Below 0.2 an entry is a gap: nothing is drawn.
    EditorUnderTest t;
    fillHistory (t.processor.analyser, 100, frequencyOfNote (69.2), 0.19f);
    EXPECT_TRUE (pixelIs (renderAt (t, 69), 590, 278, Palette::panel));
}

TEST (HistoryPanel, SingleEntryBetweenGapsDrawsNothing)
{
    EditorUnderTest t;
    auto& analyser = t.processor.analyser;
    fillHistory (analyser, 5, 0.0f, 0.0f);
    appendHistory (analyser, frequencyOfNote (69.2), 1.0f);
    fillHistory (analyser, 5, 0.0f, 0.0f);
    const auto image = renderAt (t, 69);
    for (int x = 600; x < 618; ++x)
        EXPECT_TRUE (pixelIs (image, x, 278, Palette::panel)) << x;
}

// A full window at 48 kHz reaches the plot's left edge; at 16 kHz, where a
// hop is 8 ms, the 1024 entries cover only 8.19 s and stop short of it.
TEST (HistoryPanel, WindowReachesTheLeftEdgeOnlyWhenTheHistoryCoversTenSeconds)
{
    struct Case
    {
        double sampleRate;
        bool reachesLeftEdge;
    };

    for (const auto c : { Case { 48000.0, true }, Case { 16000.0, false } })
    {
        EditorUnderTest t;
        t.processor.prepareToPlay (c.sampleRate, 512);
        fillHistory (t.processor.analyser, 1100, frequencyOfNote (69.2), 1.0f);
        const auto image = renderAt (t, 69);

        EXPECT_EQ (accentStrength (image.getPixelAt (75, 278)) > 0.6f, c.reachesLeftEdge) << c.sampleRate;
        EXPECT_GT (accentStrength (image.getPixelAt (200, 278)), 0.6f) << c.sampleRate;
        EXPECT_TRUE (pixelIs (image, 73, 278, Palette::panel)) << "clipped to the plot";
    }
}

TEST (HistoryPanel, TimeLabelsAndPrompt)
{
    struct Case
    {
        bool english;
        int secondsAgo;
        const char* label;
    };

    const Case cases[] = {
        { true, 10, "\xe2\x88\x92" "10 s" }, { true, 5, "\xe2\x88\x92" "5 s" }, { true, 0, "now" },
        { false, 10, "\xe2\x88\x92" "10 s" }, { false, 5, "\xe2\x88\x92" "5 s" }, { false, 0, "ahora" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (historyTimeLabel (c.secondsAgo, c.english), juce::String::fromUTF8 (c.label))
            << c.secondsAgo << (c.english ? " s in English" : " s in Spanish");

    EXPECT_EQ (historyPrompt (true), juce::String ("Play or sing a note"));
    EXPECT_EQ (historyPrompt (false), juce::String ("Toca o canta una nota"));
}

TEST (HistoryPanel, GridLabelTexts)
{
    struct Case
    {
        bool wide;
        int centre;
        int line;
        bool english;
        const char* label;
    };

    const Case cases[] = {
        // Zoomed: cents with their sign around the centre note's name; the
        // cents read the same in both languages.
        { false, 69, -2, true, "\xe2\x88\x92" "50 ct" }, { false, 69, -1, true, "\xe2\x88\x92" "25 ct" },
        { false, 69, 0, true, "A4" }, { false, 69, 1, true, "+25 ct" }, { false, 69, 2, true, "+50 ct" },
        { false, 69, -2, false, "\xe2\x88\x92" "50 ct" }, { false, 69, 0, false, "La4" }, { false, 69, 1, false, "+25 ct" },
        { false, 28, 0, true, "E1" },
        // Wide: every line names its note, across an octave's boundary too.
        { true, 69, -2, true, "G4" }, { true, 69, -1, true, "G\xe2\x99\xaf" "4" }, { true, 69, 0, true, "A4" },
        { true, 69, 1, true, "A\xe2\x99\xaf" "4" }, { true, 69, 2, true, "B4" },
        { true, 60, -2, false, "La\xe2\x99\xaf" "3" }, { true, 60, -1, false, "Si3" }, { true, 60, 0, false, "Do4" },
        { true, 60, 1, false, "Do\xe2\x99\xaf" "4" }, { true, 60, 2, false, "Re4" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (historyGridLabel (c.wide, c.centre, c.line, c.english), juce::String::fromUTF8 (c.label))
            << (c.wide ? "wide" : "zoomed") << " grid around " << c.centre << ", line " << c.line
            << (c.english ? " in English" : " in Spanish");
}

// What the panel draws in each label box left of the plot is exactly the
// expected text drawn there alone: bold 11, left-aligned and vertically
// centred on its line, dim except for the centre note.
TEST (HistoryPanel, GridLabelsAreDrawnBesideTheirLines)
{
    struct Case
    {
        const char* name;
        bool english;
        double strayingNote; // one history entry, 0 for none
        std::array<int, 5> boxTops; // lines -2 .. 2
        std::array<const char*, 5> labels;
    };

    const Case cases[] = {
        { "zoomed, English", true, 0.0, { 347, 319, 292, 265, 237 },
          { "\xe2\x88\x92" "50 ct", "\xe2\x88\x92" "25 ct", "A4", "+25 ct", "+50 ct" } },
        { "wide, Spanish", false, 70.0, { 344, 318, 292, 266, 240 },
          { "Sol4", "Sol\xe2\x99\xaf" "4", "La4", "La\xe2\x99\xaf" "4", "Si4" } },
    };

    for (const auto& c : cases)
    {
        EditorUnderTest t (c.english);
        if (c.strayingNote > 0.0)
            appendHistory (t.processor.analyser, frequencyOfNote (c.strayingNote), 0.9f);
        const auto panel = renderAt (t, 69);

        for (int i = 0; i < 5; ++i)
        {
            const juce::Rectangle<int> box { 22, c.boxTops[(size_t) i], 52, 16 };
            juce::Image alone (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true, juce::SoftwareImageType());
            {
                juce::Graphics g (alone);
                g.fillAll (Palette::panel);
                g.setColour (i == 2 ? Palette::text : Palette::textDim);
                g.setFont (makeBoldFont (11.0f));
                g.drawText (juce::String::fromUTF8 (c.labels[(size_t) i]), box.toFloat(), juce::Justification::centredLeft, true);
            }

            int differing = 0;
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    differing += panel.getPixelAt (x, y) != alone.getPixelAt (x, y) ? 1 : 0;

            EXPECT_EQ (differing, 0) << c.name << ": line " << i - 2 << " should read " << c.labels[(size_t) i];
        }
    }
}
