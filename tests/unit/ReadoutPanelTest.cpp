#include "EditorTestSupport.h"
#include "ReadoutTexts.h"

using namespace editor_test;

// At 640 x 400 the readout panel is (12, 58, 616, 159): the meter spans
// x 266 .. 610 with its centre at 438, y 111 .. 161; the stability row is
// (266, 183, 344, 20) with the dot (313, 189, 8, 8) and the bar (411, 191, 152, 4).
namespace
{
    struct Display
    {
        int lastNote;
        double hertz, cents;
        float stability;
        ReadingState state;
    };

    juce::Image renderWith (EditorUnderTest& t, const Display& d)
    {
        auto& editor = *t.editor;
        editor.lastNote = d.lastNote;
        editor.displayHz = d.hertz;
        editor.displayCents = d.cents;
        editor.displayStability = d.stability;
        editor.readingState = d.state;
        return renderEditor (editor);
    }

    const auto band = Palette::panel.overlaidWith (Palette::accent.withAlpha ((juce::uint8) 46));
    const auto inactiveDot = juce::Colour (0xFF596161);

    const juce::Rectangle<int> noteArea { 30, 72, 220, 85 };
    const juce::Rectangle<int> centsRow { 266, 72, 344, 39 };
    const juce::Rectangle<int> verdictBox { 329, 183, 82, 20 };
}

TEST (ReadoutPanel, BackgroundBandAndTicks)
{
    EditorUnderTest t;
    const auto image = renderWith (t, { 69, 440.0, 30.0, 1.0f, ReadingState::stable });

    EXPECT_TRUE (pixelIs (image, 20, 100, Palette::panel));
    EXPECT_TRUE (pixelIs (image, 620, 200, Palette::panel));
    EXPECT_TRUE (pixelIs (image, 6, 100, Palette::background)) << "outside the panel";

    // In-tune band from x 427.68 to 448.32 over the whole meter height.
    EXPECT_TRUE (pixelIs (image, 433, 115, band));
    EXPECT_TRUE (pixelIs (image, 446, 158, band));
    EXPECT_TRUE (pixelIs (image, 425, 115, Palette::panel));
    EXPECT_TRUE (pixelIs (image, 450, 115, Palette::panel));
    EXPECT_TRUE (pixelIs (image, 433, 108, Palette::panel)) << "nothing above the meter but the needle";

    // Ticks stand on the meter's bottom: -10 cents at x 403.6 is 20 long
    // (y 141 .. 161), -15 cents at x 386.4 is 11 long (y 150 .. 161).
    const auto tick = Palette::panel.overlaidWith (Palette::textDim.withAlpha ((juce::uint8) 153));
    EXPECT_TRUE (pixelIs (image, 403, 145, tick));
    EXPECT_TRUE (pixelIs (image, 403, 138, Palette::panel));
    EXPECT_TRUE (pixelIs (image, 386, 155, tick));
    EXPECT_TRUE (pixelIs (image, 386, 147, Palette::panel));
    EXPECT_TRUE (pixelIs (image, 386, 162, Palette::panel)) << "nothing below the meter's bottom";

    // +-25 and +-50 ticks are 30 long, from y 131; -25 cents sits at x 352:
    // a 1.5-wide tick covers three quarters of pixels 351 and 352.
    const auto partTick = Palette::panel.interpolatedWith (tick, 0.75f);
    EXPECT_TRUE (pixelIs (image, 351, 135, partTick, 4));
    EXPECT_TRUE (pixelIs (image, 351, 128, Palette::panel));

    // The centre tick spans the whole meter over the band.
    const auto centreTick = band.interpolatedWith (band.overlaidWith (Palette::text.withAlpha ((juce::uint8) 178)), 0.75f);
    EXPECT_TRUE (pixelIs (image, 437, 115, centreTick, 4));
    EXPECT_TRUE (pixelIs (image, 438, 112, centreTick, 4));
}

// The worked example: 12.34 cents puts the needle bar at (478.95, 109, 3, 52)
// with its triangle from (474.45, 103), (486.45, 103) to (480.45, 110).
TEST (ReadoutPanel, NeedleForTwelvePointThreeFourCents)
{
    EditorUnderTest t;
    const auto image = renderWith (t, { 69, 442.0, 12.34, 0.9f, ReadingState::stable });

    EXPECT_TRUE (pixelIs (image, 479, 130, Palette::sand)) << "stable but more than 3 cents off";
    EXPECT_TRUE (pixelIs (image, 480, 110, Palette::sand));
    EXPECT_TRUE (pixelIs (image, 480, 158, Palette::sand));
    EXPECT_TRUE (pixelIs (image, 477, 130, Palette::panel));
    EXPECT_TRUE (pixelIs (image, 482, 130, Palette::panel));
    EXPECT_TRUE (pixelIs (image, 480, 162, Palette::panel)) << "the bar ends at the meter's bottom";

    EXPECT_TRUE (pixelIs (image, 480, 104, Palette::sand)) << "inside the triangle";
    EXPECT_TRUE (pixelIs (image, 476, 103, Palette::sand, 40));
    EXPECT_TRUE (pixelIs (image, 480, 101, Palette::panel)) << "above the triangle";
    EXPECT_TRUE (pixelIs (image, 475, 108, Palette::panel)) << "beside the tip";

    // The cents text: +12,3 ct in sand in the cents row.
    EXPECT_GT (countPixels (image, centsRow, Palette::sand, 8), 50);
}

TEST (ReadoutPanel, ColoursByReadingState)
{
    struct Case
    {
        const char* name;
        Display display;
        juce::Colour reading, dot, verdict;
    };

    const Case cases[] = {
        { "stable in tune", { 69, 440.0, 3.0, 0.5f, ReadingState::stable }, Palette::accent, Palette::accent, Palette::text },
        { "stable off", { 69, 440.0, 10.0, 0.5f, ReadingState::stable }, Palette::sand, Palette::accent, Palette::text },
        { "stable just off", { 69, 440.0, -3.01, 0.5f, ReadingState::stable }, Palette::sand, Palette::accent, Palette::text },
        { "unstable", { 69, 440.0, 0.0, 0.5f, ReadingState::unstable }, Palette::sand, Palette::sand, Palette::text },
        { "pitch lost", { 69, 440.0, 20.0, 0.5f, ReadingState::noPitch }, Palette::textDim, inactiveDot, Palette::textDim },
    };

    EditorUnderTest t;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = renderWith (t, c.display);
        const int needleX = juce::roundToInt (438.0 + c.display.cents / 50.0 * 172.0);

        EXPECT_TRUE (pixelIs (image, needleX, 135, c.reading)) << "needle";
        EXPECT_GT (countPixels (image, centsRow, c.reading, 8), 50) << "cents text";
        EXPECT_TRUE (pixelIs (image, 317, 193, c.dot)) << "dot";
        EXPECT_TRUE (pixelIs (image, 430, 192, c.dot)) << "bar fill";
        EXPECT_TRUE (pixelIs (image, 520, 192, Palette::control)) << "bar track beyond half";
        EXPECT_GT (countPixels (image, verdictBox, c.verdict, 8), 20) << "verdict";

        // The note stays on screen; only its colour says the pitch is lost.
        const auto noteColour = c.display.state == ReadingState::noPitch ? Palette::textDim : Palette::text;
        EXPECT_GT (countPixels (image, noteArea, noteColour, 8), 300);
        if (c.display.state == ReadingState::noPitch)
            EXPECT_EQ (countPixels (image, noteArea, Palette::text, 30), 0);
    }
}

TEST (ReadoutPanel, ConfidenceBarIsClampedToItsTrack)
{
    EditorUnderTest t;

    const auto empty = renderWith (t, { 69, 440.0, 0.0, -0.5f, ReadingState::stable });
    EXPECT_TRUE (pixelIs (empty, 413, 192, Palette::control));

    const auto full = renderWith (t, { 69, 440.0, 0.0, 1.7f, ReadingState::stable });
    EXPECT_TRUE (pixelIs (full, 560, 192, Palette::accent));
    EXPECT_TRUE (pixelIs (full, 565, 192, Palette::panel)) << "the bar ends at x 563";
}

TEST (ReadoutPanel, BeforeTheFirstNoteADashAndNoNeedle)
{
    EditorUnderTest t;
    const auto image = renderWith (t, { -1, 0.0, 20.0, 0.0f, ReadingState::noPitch });

    const int dash = countPixels (image, noteArea, Palette::textDim, 8);
    EXPECT_GT (dash, 50);
    EXPECT_EQ (countPixels (image, noteArea, Palette::text, 30), 0);
    EXPECT_EQ (countPixels (image, { 30, 157, 220, 42 }, Palette::textDim, 40), 0) << "no other name, no hertz";

    const int needleX = juce::roundToInt (438.0 + 20.0 / 50.0 * 172.0);
    EXPECT_TRUE (pixelIs (image, needleX, 105, Palette::panel));
    EXPECT_GT (countPixels (image, centsRow, Palette::textDim, 8), 20) << "the dashed cents text";

    // Band, ticks and the stability row are drawn all the same.
    EXPECT_TRUE (pixelIs (image, 433, 115, band));
    EXPECT_TRUE (pixelIs (image, 317, 193, inactiveDot));
}

// The note in the other notation and the frequency below the name.
TEST (ReadoutPanel, OtherNameAndFrequencyInDimText)
{
    EditorUnderTest t;
    const auto image = renderWith (t, { 69, 440.0, 0.0, 1.0f, ReadingState::stable });
    EXPECT_GT (countPixels (image, { 30, 157, 220, 22 }, Palette::textDim, 8), 20);
    EXPECT_GT (countPixels (image, { 30, 179, 220, 20 }, Palette::textDim, 8), 20);
    EXPECT_EQ (countPixels (image, { 30, 157, 220, 42 }, Palette::text, 30), 0);
}

// The big name changes notation with the language, so its width does too.
TEST (ReadoutPanel, LanguageReachesTheNextPaint)
{
    EditorUnderTest t;
    const Display a4Stable { 69, 440.0, 0.0, 1.0f, ReadingState::stable };

    const int englishName = countPixels (renderWith (t, a4Stable), noteArea, Palette::text, 8);
    cachedLanguage.store (languageSpanish);
    const int spanishName = countPixels (renderWith (t, a4Stable), noteArea, Palette::text, 8);
    cachedLanguage.store (languageEnglish);

    EXPECT_NE (englishName, spanishName) << "A and La differ";
}

// The texts the panel draws, from the display members and the language. The
// big name and its octave are built apart from noteName, so they are checked
// here on their own.
TEST (ReadoutPanel, TextsOfTheDisplay)
{
    struct Case
    {
        bool english;
        int lastNote;
        double hertz, cents;
        ReadingState state;
        const char* name;
        const char* octave;
        const char* otherName;
        const char* frequency;
        const char* centsText;
        const char* verdict;
    };

    const Case cases[] = {
        { true, 69, 440.0, 0.0, ReadingState::stable, "A", "4", "La4", "440,00 Hz", "0,0 ct", "STABLE" },
        { false, 69, 440.0, 0.0, ReadingState::stable, "La", "4", "A4", "440,00 Hz", "0,0 ct", "ESTABLE" },
        { true, 60, 261.6256, 12.34, ReadingState::unstable, "C", "4", "Do4", "261,63 Hz", "+12,3 ct", "UNSTABLE" },
        { false, 59, 246.9417, -7.26, ReadingState::unstable, "Si", "3", "B3", "246,94 Hz",
          "\xe2\x88\x92" "7,3 ct", "INESTABLE" },
        { true, 70, 466.1638, 0.04, ReadingState::noPitch, "A\xe2\x99\xaf", "4", "La\xe2\x99\xaf" "4", "466,16 Hz",
          "0,0 ct", "NO PITCH" },
        { false, 28, 41.2034, -0.04, ReadingState::noPitch, "Mi", "1", "E1", "41,20 Hz", "0,0 ct", "SIN TONO" },
        { true, 11, 15.4339, 49.96, ReadingState::stable, "B", "-1", "Si-1", "15,43 Hz", "+50,0 ct", "STABLE" },
        // Before the first note: a dash, and nothing for the other lines.
        { true, -1, 0.0, 20.0, ReadingState::unstable, "\xe2\x80\x94", "", "", "", "\xe2\x80\x94 ct", "UNSTABLE" },
        { false, -1, 0.0, 0.0, ReadingState::noPitch, "\xe2\x80\x94", "", "", "", "\xe2\x80\x94 ct", "SIN TONO" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.lastNote) + (c.english ? " in English" : " in Spanish"));
        const auto texts = readoutTexts (c.lastNote, c.hertz, c.cents, c.state, c.english);

        EXPECT_EQ (texts.noteName, juce::String::fromUTF8 (c.name));
        EXPECT_EQ (texts.octave, juce::String::fromUTF8 (c.octave));
        EXPECT_EQ (texts.otherName, juce::String::fromUTF8 (c.otherName));
        EXPECT_EQ (texts.frequency, juce::String::fromUTF8 (c.frequency));
        EXPECT_EQ (texts.cents, juce::String::fromUTF8 (c.centsText));
        EXPECT_EQ (texts.verdict, juce::String::fromUTF8 (c.verdict));
    }
}
