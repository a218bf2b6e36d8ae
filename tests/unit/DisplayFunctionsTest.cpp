/*
 * Table-driven tests for the display helpers: number formatting with a decimal comma and a
 * dedicated minus sign, English and Spanish note names, classification of a reading into three
 * states, the colour for each state, the palette, and the two font makers. Each table follows the
 * same pattern: a case struct, an empty TestWithParam fixture, a TEST_P that reads GetParam and
 * compares, and an INSTANTIATE_TEST_SUITE_P that lists the rows. minusSign and sharpSign hold the
 * same UTF-8 bytes that the rows splice into their literals.
 */
#include "Fonts.h"
#include "NoteNames.h"
#include "NumberFormat.h"
#include "Palette.h"
#include "StateColour.h"

#include <gtest/gtest.h>

namespace
{
    const juce::String minusSign = juce::String::fromUTF8 ("\xe2\x88\x92");
    const juce::String sharpSign = juce::String::fromUTF8 ("\xe2\x99\xaf");

    //==========================================================================
    struct NumberCase
    {
        double value;
        int decimals;
        // Rows split the literal right after the byte escapes, as in "\xe2\x88\x92" "0,1", because
        // a following digit such as 0 or 4 would otherwise be read as another hex digit of the
        // escape.
        const char* text; // UTF-8
    };

    class FormatNumberTable : public ::testing::TestWithParam<NumberCase> {};

    //==========================================================================
    struct NoteCase
    {
        int note;
        const char* english;
        const char* spanish;
    };

    class NoteNameTable : public ::testing::TestWithParam<NoteCase> {};

    //==========================================================================
    struct StateCase
    {
        float frequency;
        float stability;
        ReadingState expected;
    };

    class ReadingStateTable : public ::testing::TestWithParam<StateCase> {};

    //==========================================================================
    struct ColourCase
    {
        ReadingState state;
        double cents;
        juce::uint32 expected;
    };

    class StateColourTable : public ::testing::TestWithParam<ColourCase> {};

    //==========================================================================
    struct FontCase
    {
        float requested;
        float expectedHeight;
    };

    class FontHeightTable : public ::testing::TestWithParam<FontCase> {};
}

//==============================================================================
TEST_P (FormatNumberTable, WritesCommaAndMinusSign)
{
    // The failure message prints the input value and decimals, since the rows carry no names.
    const auto& c = GetParam();
    EXPECT_EQ (formatNumber (c.value, c.decimals), juce::String::fromUTF8 (c.text))
        << c.value << " with " << c.decimals << " decimals";
}

// A result that rounds to zero prints without a sign: -0.04 at one decimal gives "0,0", -0.0 and
// -0.004 at two give "0,00", and -0.4 at none gives "0". Once the rounded digits are nonzero, the
// minus sign stays, as when -0.06 gives minus "0,1". Rounding carries into the integer part, so
// 49.96 at one decimal gives "50,0". No grouping separator appears: 1975.533 gives "1975,53".
INSTANTIATE_TEST_SUITE_P (Examples, FormatNumberTable, ::testing::Values (
    NumberCase { -0.04, 1, "0,0" },
    NumberCase { -0.05, 1, "\xe2\x88\x92" "0,1" },
    NumberCase { -0.06, 1, "\xe2\x88\x92" "0,1" },
    NumberCase { 0.0, 2, "0,00" },
    NumberCase { -0.0, 2, "0,00" },
    NumberCase { -0.004, 2, "0,00" },
    NumberCase { -0.005, 2, "\xe2\x88\x92" "0,01" },
    NumberCase { 0.04, 1, "0,0" },
    NumberCase { 440.0, 2, "440,00" },
    NumberCase { 27.5, 2, "27,50" },
    NumberCase { 1975.533, 2, "1975,53" },
    NumberCase { 5.0, 1, "5,0" },
    NumberCase { -12.34, 1, "\xe2\x88\x92" "12,3" },
    NumberCase { 49.96, 1, "50,0" },
    NumberCase { 0.0, 0, "0" },
    NumberCase { -0.4, 0, "0" },
    NumberCase { 50.0, 0, "50" },
    NumberCase { -25.0, 0, "\xe2\x88\x92" "25" },
    NumberCase { -50.0, 0, "\xe2\x88\x92" "50" }));

TEST (FormatNumber, UsesTheMinusSignNotAHyphen)
{
    // -3.5 must start with minusSign and contain neither a hyphen nor a decimal point, and a
    // positive value gets no plus sign.
    const auto text = formatNumber (-3.5, 1);
    EXPECT_TRUE (text.startsWith (minusSign));
    EXPECT_FALSE (text.containsChar ('-'));
    EXPECT_FALSE (text.containsChar ('.'));
    EXPECT_FALSE (formatNumber (3.5, 1).containsChar ('+'));
}

//==============================================================================
TEST_P (NoteNameTable, NamesNoteAndOctave)
{
    // Both languages are checked on the same note number; the octave text is the same in both, and
    // only the pitch-class name differs.
    const auto& c = GetParam();
    EXPECT_EQ (noteName (c.note, true), juce::String::fromUTF8 (c.english)) << "note " << c.note;
    EXPECT_EQ (noteName (c.note, false), juce::String::fromUTF8 (c.spanish)) << "note " << c.note;
}

// The rows put note 60 at C4 and 69 at A4, so the octave is floor(note / 12) - 1 and the pitch
// class is note modulo 12 taken as non-negative. Negative notes need the floor: for -1, the octave
// is floor(-1 / 12) - 1 = -2 and the pitch class is 11, giving "B-2", whereas truncating division
// would give octave -1 and class -1. Likewise, -13 gives B-3 and -6 gives F sharp -2.
INSTANTIATE_TEST_SUITE_P (Examples, NoteNameTable, ::testing::Values (
    NoteCase { 69, "A4", "La4" },
    NoteCase { 61, "C\xe2\x99\xaf" "4", "Do\xe2\x99\xaf" "4" },
    NoteCase { 60, "C4", "Do4" },
    NoteCase { 59, "B3", "Si3" },
    NoteCase { 0, "C-1", "Do-1" },
    NoteCase { -1, "B-2", "Si-2" },
    NoteCase { -12, "C-2", "Do-2" },
    NoteCase { -13, "B-3", "Si-3" },
    NoteCase { -6, "F\xe2\x99\xaf" "-2", "Fa\xe2\x99\xaf" "-2" },
    NoteCase { 11, "B-1", "Si-1" },
    NoteCase { 12, "C0", "Do0" },
    NoteCase { 127, "G9", "Sol9" },
    NoteCase { 68, "G\xe2\x99\xaf" "4", "Sol\xe2\x99\xaf" "4" }));

TEST (NoteNames, TablesCoverTwelvePitchClassesWithTheSharpSign)
{
    int sharps = 0;

    // Both 12-entry tables must mark the same pitch classes as sharp, with five in all. The
    // English names must not use '#' or contain a space. Index 7 being Sol and index 10 being A
    // with the sharp sign fits pitch class 0 being C, since 60 modulo 12 is 0 and note 60 is C4.
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
    {
        const auto english = juce::String::fromUTF8 (noteNamesEnglish[pitchClass]);
        const auto spanish = juce::String::fromUTF8 (noteNamesSpanish[pitchClass]);
        EXPECT_EQ (english.endsWith (sharpSign), spanish.endsWith (sharpSign)) << pitchClass;
        EXPECT_FALSE (english.containsChar ('#') || english.containsChar (' '));
        sharps += english.endsWith (sharpSign) ? 1 : 0;
    }

    EXPECT_EQ (sharps, 5);
    EXPECT_STREQ (noteNamesSpanish[7], "Sol");
    EXPECT_STREQ (noteNamesEnglish[10], "A\xe2\x99\xaf");
}

//==============================================================================
TEST_P (ReadingStateTable, ClassifiesWithBoundariesCountingUpwards)
{
    const auto& c = GetParam();
    EXPECT_EQ (readingStateOf (c.frequency, c.stability), c.expected)
        << c.frequency << " Hz, stability " << c.stability;
}

// A frequency of zero or below, or a stability under 0.2, gives noPitch; stability from 0.2 up to
// just under 0.6 gives unstable, and 0.6 or more gives stable. Each boundary belongs to the higher
// state, so 0.2 is unstable and 0.6 is stable. Any positive frequency qualifies, even 1e-30, and a
// NaN in either input gives noPitch, so a NaN must pass neither threshold test.
INSTANTIATE_TEST_SUITE_P (Boundaries, ReadingStateTable, ::testing::Values (
    StateCase { 0.0f, 0.9f, ReadingState::noPitch },
    StateCase { -1.0f, 1.0f, ReadingState::noPitch },
    StateCase { 440.0f, 0.19f, ReadingState::noPitch },
    StateCase { 440.0f, 0.0f, ReadingState::noPitch },
    StateCase { 440.0f, 0.2f, ReadingState::unstable },
    StateCase { 440.0f, 0.59f, ReadingState::unstable },
    StateCase { 440.0f, 0.6f, ReadingState::stable },
    StateCase { 440.0f, 1.0f, ReadingState::stable },
    StateCase { 1.0e-30f, 0.6f, ReadingState::stable },
    StateCase { std::numeric_limits<float>::quiet_NaN(), 0.9f, ReadingState::noPitch },
    StateCase { 440.0f, std::numeric_limits<float>::quiet_NaN(), ReadingState::noPitch }));

TEST (ReadingState, IsStoredAsTheIntegersZeroToTwo)
{
    // Pins the underlying values 0, 1 and 2, so reordering the enumerators fails here.
    EXPECT_EQ ((int) ReadingState::noPitch, 0);
    EXPECT_EQ ((int) ReadingState::unstable, 1);
    EXPECT_EQ ((int) ReadingState::stable, 2);
}

//==============================================================================
TEST_P (StateColourTable, ColoursTheReading)
{
    const auto& c = GetParam();
    EXPECT_EQ (stateColour (c.state, c.cents).getARGB(), c.expected) << "cents " << c.cents;
}

// A stable reading within 3 cents either side, inclusive, gets 0xFF3CC8B4, the same value as
// Palette::accent; at 3.01 cents off in either direction it falls to 0xFFD9C9A3, Palette::sand. An
// unstable reading is sand whatever its cents, and noPitch gets 0xFF82908F, Palette::textDim,
// whatever its cents.
INSTANTIATE_TEST_SUITE_P (Boundaries, StateColourTable, ::testing::Values (
    ColourCase { ReadingState::stable, 0.0, 0xFF3CC8B4u },
    ColourCase { ReadingState::stable, 3.0, 0xFF3CC8B4u },
    ColourCase { ReadingState::stable, -3.0, 0xFF3CC8B4u },
    ColourCase { ReadingState::stable, 3.01, 0xFFD9C9A3u },
    ColourCase { ReadingState::stable, -3.01, 0xFFD9C9A3u },
    ColourCase { ReadingState::unstable, 0.0, 0xFFD9C9A3u },
    ColourCase { ReadingState::unstable, 40.0, 0xFFD9C9A3u },
    ColourCase { ReadingState::noPitch, 0.0, 0xFF82908Fu },
    ColourCase { ReadingState::noPitch, 30.0, 0xFF82908Fu }));

TEST (Palette, HoldsTheInterfaceColours)
{
    // Every value has alpha FF, so each colour is fully opaque and getARGB must match all 32 bits.
    EXPECT_EQ (Palette::background.getARGB(), 0xFF0C1112u);
    EXPECT_EQ (Palette::accent.getARGB(), 0xFF3CC8B4u);
    EXPECT_EQ (Palette::text.getARGB(), 0xFFE9E4D8u);
    EXPECT_EQ (Palette::textDim.getARGB(), 0xFF82908Fu);
    EXPECT_EQ (Palette::panel.getARGB(), 0xFF131A1Bu);
    EXPECT_EQ (Palette::control.getARGB(), 0xFF1F2A2Bu);
    EXPECT_EQ (Palette::sand.getARGB(), 0xFFD9C9A3u);
}

//==============================================================================
TEST_P (FontHeightTable, BoldFontIsTheDefaultSansSerifInBold)
{
    // The height must equal the request clamped to the range 0.1 to 10000. The typeface name may
    // be empty or the default sans-serif name, but the style string must be "Bold".
    const auto& c = GetParam();
    const auto font = makeBoldFont (c.requested);

    EXPECT_FLOAT_EQ (font.getHeight(), c.expectedHeight);
    EXPECT_TRUE (font.isBold());
    EXPECT_FALSE (font.isItalic());
    EXPECT_FALSE (font.isUnderlined());
    EXPECT_EQ (font.getTypefaceStyle(), "Bold");
    EXPECT_TRUE (font.getTypefaceName().isEmpty()
                 || font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName());
}

TEST_P (FontHeightTable, PlainFontIsTheDefaultMonospacedInPlainStyle)
{
    const auto& c = GetParam();
    // The same height clamp applies, but the name here must be exactly the default monospaced
    // name.
    const auto font = makePlainFont (c.requested);

    EXPECT_FLOAT_EQ (font.getHeight(), c.expectedHeight);
    EXPECT_FALSE (font.isBold());
    EXPECT_FALSE (font.isItalic());
    EXPECT_FALSE (font.isUnderlined());
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultMonospacedFontName());
}

// Requests below 0.1, including zero and negatives, become 0.1, and requests above 10000 become
// 10000; values in between pass through unchanged, so 27.3 stays 27.3.
INSTANTIATE_TEST_SUITE_P (HeightsAndClamp, FontHeightTable, ::testing::Values (
    FontCase { 11.0f, 11.0f },
    FontCase { 14.0f, 14.0f },
    FontCase { 27.3f, 27.3f },
    FontCase { 0.1f, 0.1f },
    FontCase { 0.05f, 0.1f },
    FontCase { 0.0f, 0.1f },
    FontCase { -5.0f, 0.1f },
    FontCase { 10000.0f, 10000.0f },
    FontCase { 25000.0f, 10000.0f }));

TEST (Fonts, BoldAndPlainDrawDifferentTypefaces)
{
    // Widths of a digit string differ between a proportional bold face and a
    // monospaced one; equal widths for "1" and "W" mark the monospaced face.
    const auto plain = makePlainFont (20.0f);
    EXPECT_FLOAT_EQ (juce::GlyphArrangement::getStringWidth (plain, "1"),
                     juce::GlyphArrangement::getStringWidth (plain, "W"));

    // Unequal widths for the bold font show that its face is not monospaced.
    const auto bold = makeBoldFont (20.0f);
    EXPECT_NE (juce::GlyphArrangement::getStringWidth (bold, "1"),
               juce::GlyphArrangement::getStringWidth (bold, "W"));
}
