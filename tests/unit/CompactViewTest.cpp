// The compact view drawn into stand-in host bitmaps through the embedding's
// paint message, on a processor whose published reading the test chooses.

#include "CompactView.h"
#include "Palette.h"
#include "ReaperEmbed.h"
#include "StandInBitmap.h"
#include "VelkorinAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace
{
    constexpr std::intptr_t scaleOf (double factor) { return (std::intptr_t) (factor * 256.0); }

    // Equal-tempered offset from 440 Hz; for example, +10 cents gives 440 · 2^(10/1200), about
    // 442.55 Hz.
    float frequencyAt (double centsFromA4) { return (float) (440.0 * std::pow (2.0, centsFromA4 / 1200.0)); }

    // Bounds start inverted, so the first add() sets all four, and isEmpty() stays true until a
    // pixel has been added.
    struct Box
    {
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN; // inclusive

        bool isEmpty() const { return right < left; }

        void add (int x, int y)
        {
            left = std::min (left, x);
            top = std::min (top, y);
            right = std::max (right, x);
            bottom = std::max (bottom, y);
        }
    };

    // The physical pixels that a float rectangle in logical units covers fully.
    Box fullyCovered (juce::Rectangle<float> logical, float scale)
    {
        // Near edges round up and far edges round down, less one. For example, the meter
        // 34.2..61.0 at scale 1 fully covers columns 35..60.
        return { (int) std::ceil (logical.getX() * scale), (int) std::ceil (logical.getY() * scale),
                 (int) std::floor (logical.getRight() * scale) - 1, (int) std::floor (logical.getBottom() * scale) - 1 };
    }

    // Only exact ARGB matches count, so anti-aliased edge pixels are left out. The `within` box is
    // clipped to the bitmap before scanning.
    Box boxOfColour (const StandInBitmap& bitmap, juce::Colour colour, Box within = { 0, 0, INT_MAX, INT_MAX })
    {
        Box box;
        for (int y = std::max (0, within.top); y <= std::min (bitmap.height - 1, within.bottom); ++y)
            for (int x = std::max (0, within.left); x <= std::min (bitmap.width - 1, within.right); ++x)
                if (bitmap.pixel (x, y) == colour.getARGB())
                    box.add (x, y);
        return box;
    }

    // Whether a pixel is the background blended toward `colour` by some amount,
    // as anti-aliased text of that colour leaves it.
    bool isBlendToward (unsigned int pixel, juce::Colour colour)
    {
        // The blend amount is measured on the channel where `colour` differs most from the
        // background. Every channel must then sit within 2.5 of that same amount. The pixel must
        // be fully opaque, with an amount between about 0 and 1.
        const auto bg = Palette::background;
        const juce::Colour p (pixel);
        const int deltas[] = { colour.getRed() - bg.getRed(), colour.getGreen() - bg.getGreen(), colour.getBlue() - bg.getBlue() };
        const int got[] = { p.getRed() - bg.getRed(), p.getGreen() - bg.getGreen(), p.getBlue() - bg.getBlue() };

        int strongest = 0;
        for (int c = 1; c < 3; ++c)
            if (std::abs (deltas[c]) > std::abs (deltas[strongest]))
                strongest = c;

        const double amount = (double) got[strongest] / deltas[strongest];
        if (p.getAlpha() != 255 || amount < -0.01 || amount > 1.01)
            return false;

        for (int c = 0; c < 3; ++c)
            if (std::abs (got[c] - amount * deltas[c]) > 2.5)
                return false;

        return true;
    }

    class CompactViewTest : public ::testing::Test
    {
    protected:
        // Asks the processor's VST3 client extensions for the embed interface. If that fails, the
        // ASSERT ends the test before `ui` is used.
        void SetUp() override
        {
            auto* extensions = processor.getVST3ClientExtensions();
            void* obj = nullptr;
            ASSERT_EQ (extensions->queryIEditController (reaper::reaperUIEmbedInterfaceIID, &obj), Steinberg::kResultOk);
            ui = static_cast<reaper::IReaperUIEmbedInterface*> (obj);
        }

        // Sets the reading the view draws: the analyser's current frequency and stability.
        void publish (float frequency, float stability)
        {
            processor.analyser.frequency.store (frequency);
            processor.analyser.stability.store (stability);
        }

        // Writes the entry into the 1024-entry history ring at count & 1023 before raising the
        // count, so the count never covers an unwritten slot.
        void addHistory (float frequency, float stability)
        {
            const auto count = processor.analyser.historyCount.load();
            processor.analyser.frequencyHistory[count & 1023].store (frequency);
            processor.analyser.stabilityHistory[count & 1023].store (stability);
            processor.analyser.historyCount.store (count + 1);
        }

        // Sends the paint message with the bitmap and the draw info as pointer-sized arguments. In
        // these tests the answer is 1 when the view painted and 0 when it gave up.
        Steinberg::TPtrInt paint (StandInBitmap& bitmap, const reaper::REAPER_FXEMBED_DrawInfo* info = standInDrawInfo())
        {
            return ui->embed_message (reaper::REAPER_FXEMBED_WM_PAINT,
                                      (Steinberg::TPtrInt) (std::uintptr_t) &bitmap,
                                      (Steinberg::TPtrInt) (std::uintptr_t) info);
        }

        // Paints a fresh bitmap and expects the answer that it was painted.
        StandInBitmap painted (StandInBitmap::Options options)
        {
            StandInBitmap bitmap (options);
            EXPECT_EQ (paint (bitmap), 1);
            return bitmap;
        }

        VelkorinAudioProcessor processor;
        reaper::IReaperUIEmbedInterface* ui = nullptr;
    };
}

//==============================================================================
// Layout choice at its boundaries and the geometry of each layout, seen
// through the meter's track (the only pixels in the control colour) and the
// texts' colours.
namespace
{
    // The three layouts the view chooses between, from the view's inner size.
    enum class Layout { noteOnly, sideBySide, stacked };

    struct LayoutCase
    {
        const char* name;
        int width, height;
        double scale;
        Layout layout;
        // Logical rectangles, in units before scaling.
        juce::Rectangle<float> meter;    // logical; empty for the note-only layout
        juce::Rectangle<float> note;     // logical rectangle the note text stays in
    };

    void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }

    // The inner size is the outer size less a 3-unit margin on each side. 66 x 36 (inner 60 x 30)
    // is side by side, but 65 wide is note only. 86 x 56 (inner 80 x 50) is side by side, but 85
    // wide is stacked. The rows therefore sit on both sides of each boundary.
    const LayoutCase layoutCases[] = {
        { "smallest40x24",      40,  24, 1.0, Layout::noteOnly,   {},                               { 3, 3, 34, 18 } },
        { "inner60x30",         66,  36, 1.0, Layout::sideBySide, { 34.2f, 26.4f, 26.8f, 6.6f },    { 3, 3, 25, 30 } },
        { "inner59x30",         65,  36, 1.0, Layout::noteOnly,   {},                               { 3, 3, 59, 30 } },
        { "inner80x50",         86,  56, 1.0, Layout::sideBySide, { 42.6f, 43.0f, 38.4f, 10.0f },   { 3, 3, 34, 50 } },
        { "inner79x50",         85,  56, 1.0, Layout::stacked,    { 3.0f, 48.5f, 79.0f, 4.5f },     { 3, 3, 79, 25 } },
        { "wide200x40",        200,  40, 1.0, Layout::sideBySide, { 90.48f, 29.52f, 104.52f, 7.48f }, { 3, 3, 81, 34 } },
        { "tall120x90",        120,  90, 1.0, Layout::stacked,    { 3.0f, 79.44f, 114.0f, 7.56f },  { 3, 3, 114, 42 } },
        { "scaled150x100at2",  150, 100, 2.0, Layout::stacked,    { 3.0f, 43.0f, 69.0f, 4.0f },     { 3, 3, 69, 22 } },
    };

    class LayoutTable : public CompactViewTest, public ::testing::WithParamInterface<LayoutCase> {};
}

TEST_P (LayoutTable, ChoosesTheLayoutAndPlacesItsItems)
{
    const auto& c = GetParam();
    const auto scale = (float) c.scale;

    // Stable and 10 cents sharp: the note in the text colour (sand when alone),
    // the cents and the needle in sand.
    publish (frequencyAt (10.0), 0.9f);
    const auto bitmap = painted ({ .width = c.width, .height = c.height, .scale = scaleOf (c.scale) });

    // The meter's track is the only area drawn in the exact control colour, so its box gives the
    // meter's placement.
    const auto track = boxOfColour (bitmap, Palette::control);

    if (c.layout == Layout::noteOnly)
    {
        EXPECT_TRUE (track.isEmpty()) << "a note-only view draws no meter";
        EXPECT_TRUE (boxOfColour (bitmap, Palette::text).isEmpty());
    }
    else
    {
        // The track's exact pixels lie within its rectangle and reach its
        // fully covered interior, give or take the rounded corners.
        const auto expected = fullyCovered (c.meter, scale);
        ASSERT_FALSE (track.isEmpty());
        EXPECT_NEAR (track.left, expected.left, 1);
        EXPECT_NEAR (track.right, expected.right, 1);
        EXPECT_NEAR (track.top, expected.top, 1);
        EXPECT_NEAR (track.bottom, expected.bottom, 1);
    }

    // The note alone is in the reading's colour; beside or above the cents it
    // is in the text colour. Either way its ink stays in its rectangle.
    const auto noteColour = c.layout == Layout::noteOnly ? Palette::sand : Palette::text;
    const auto noteInk = boxOfColour (bitmap, noteColour);
    // Widens the note rectangle by one logical unit to allow for glyph overhang before scaling it
    // to physical pixels.
    const auto noteLimit = c.note.expanded (1.0f) * scale;
    ASSERT_FALSE (noteInk.isEmpty()) << "the note is drawn";
    EXPECT_GE (noteInk.left, (int) std::floor (noteLimit.getX()));
    EXPECT_GE (noteInk.top, (int) std::floor (noteLimit.getY()));
    EXPECT_LT (noteInk.right, (int) std::ceil (noteLimit.getRight()));
    EXPECT_LT (noteInk.bottom, (int) std::ceil (noteLimit.getBottom()));
}

INSTANTIATE_TEST_SUITE_P (CompactView, LayoutTable, ::testing::ValuesIn (layoutCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// The logical size is the physical one divided by the scale and rounded to the
// nearest integer, ties to even; physical pixels beyond it stay cleared.
namespace
{
    struct RoundingCase
    {
        const char* name;
        int width, height;
        double scale;
        int logicalWidth, logicalHeight;
    };

    void PrintTo (const RoundingCase& c, std::ostream* os) { *os << c.name; }

    // Logical sizes round to nearest, ties to even. 101 / 2 = 50.5 gives 50, 103 / 2 = 51.5 gives
    // 52, 101 / 1.5 = 67.33 gives 67, and 99 / 1.25 = 79.2 gives 79.
    const RoundingCase roundingCases[] = {
        { "width101at1_5",  101,  40, 1.5,  67, 27 },
        { "width101at2",    101,  40, 2.0,  50, 20 },
        { "width103at2",    103,  40, 2.0,  52, 20 },
        { "height101at2",    60, 101, 2.0,  30, 50 },
        { "height103at2",    60, 103, 2.0,  30, 52 },
        { "width99at1_25",   99,  40, 1.25, 79, 32 },
    };

    class RoundingTable : public CompactViewTest, public ::testing::WithParamInterface<RoundingCase> {};

    // How much of physical pixel `index` a logical length covers, 0 to 1.
    double coverage (int logicalLength, double scale, int index)
    {
        // For example, 67 logical units at 1.5 reach 100.5 physical pixels, so column 100 is 0.5
        // covered and any column past it would be 0.
        return juce::jlimit (0.0, 1.0, logicalLength * scale - index);
    }
}

TEST_P (RoundingTable, CoversExactlyTheRoundedLogicalArea)
{
    const auto& c = GetParam();
    // With no pitch only the small dash is drawn, which keeps the edges of the view free of text.
    publish (0.0f, 0.0f);
    const auto bitmap = painted ({ .width = c.width, .height = c.height, .scale = scaleOf (c.scale) });

    // Away from the texts, along the last columns and rows.
    for (int x = c.width - 3; x < c.width; ++x)
    {
        const auto alpha = juce::Colour (bitmap.pixel (x, 1)).getAlpha();
        // Each column's alpha must follow its coverage within 2, so a half-covered edge column has
        // an alpha of about 128.
        EXPECT_NEAR (alpha, 255.0 * coverage (c.logicalWidth, c.scale, x), 2.0) << "column " << x;

        // A column the logical area does not reach must stay zero in every row.
        if (coverage (c.logicalWidth, c.scale, x) == 0.0)
            for (int y = 0; y < c.height; ++y)
                ASSERT_EQ (bitmap.pixel (x, y), 0u) << "outside the logical area at " << x << ", " << y;
    }

    for (int y = c.height - 3; y < c.height; ++y)
    {
        const auto alpha = juce::Colour (bitmap.pixel (1, y)).getAlpha();
        EXPECT_NEAR (alpha, 255.0 * coverage (c.logicalHeight, c.scale, y), 2.0) << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P (CompactView, RoundingTable, ::testing::ValuesIn (roundingCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (CompactViewTest, ScaleOfZeroOrLessDrawsAtOne)
{
    publish (frequencyAt (-20.0), 0.4f);
    const auto atOne = painted ({ .width = 120, .height = 90, .scale = 256 });

    // A scale of zero or below, including -1, must give the same bytes as 256, which is 1.0.
    for (std::intptr_t scale : { 0, -256, -1 })
        EXPECT_EQ (painted ({ .width = 120, .height = 90, .scale = scale }).memory, atOne.memory) << scale;
}

//==============================================================================
// Colours by state: the needle and the cents take the state's colour; the note
// is in the text colour unless there is no pitch.
namespace
{
    // stableHistory, when set, is added as a stable history entry before the reading is published.
    // cents is the expected offset used to find the needle. reading is the colour of the needle
    // and the cents, and note is the colour of the note.
    struct StateCase
    {
        const char* name;
        float frequency, stability;
        std::optional<float> stableHistory;
        int a4;
        double cents;
        juce::Colour reading, note;
    };

    void PrintTo (const StateCase& c, std::ostream* os) { *os << c.name; }

    // A stable reading within 2.9 cents of A4 is accent, while 10 cents off or an unstable reading
    // is sand. A frequency of 0, or a stability of 0.1, is drawn dim even when a stable history
    // entry exists. 452 Hz against an A4 of 440 is 1200 · log2(452/440), about 46.6 cents.
    const StateCase stateCases[] = {
        { "stableInTune",      440.0f,            0.9f,  {},      440,   0.0, Palette::accent,  Palette::text },
        { "stableThreeBelow",  frequencyAt (-2.9), 0.6f, {},      440,  -2.9, Palette::accent,  Palette::text },
        { "stableTenSharp",    frequencyAt (10.0), 0.9f, {},      440,  10.0, Palette::sand,    Palette::text },
        { "unstableInTune",    440.0f,            0.3f,  {},      440,   0.0, Palette::sand,    Palette::text },
        { "noPitchFromHistory", 0.0f,             0.0f,  440.0f,  440,   0.0, Palette::textDim, Palette::textDim },
        { "lowStabilityIsNoPitch", 440.0f,        0.1f,  440.0f,  440,   0.0, Palette::textDim, Palette::textDim },
        { "a4Moves452InTune",  452.0f,            0.9f,  {},      452,   0.0, Palette::accent,  Palette::text },
        { "a4At440Makes452Off", 452.0f,           0.9f,  {},      440,  46.6, Palette::sand,    Palette::text },
    };

    class StateTable : public CompactViewTest, public ::testing::WithParamInterface<StateCase> {};
}

TEST_P (StateTable, ColoursNoteCentsAndNeedle)
{
    const auto& c = GetParam();
    if (c.stableHistory)
        addHistory (*c.stableHistory, 0.9f);
    publish (c.frequency, c.stability);
    *processor.a4Parameter = c.a4;

    // 150 x 100 at scale 2.0: stacked, meter (3, 43, 69, 4) in logical units.
    const auto bitmap = painted ({ .width = 150, .height = 100, .scale = scaleOf (2.0) });

    // The needle reaches one unit above the track, over the background.
    const double needleX = 3.0 + 34.5 + c.cents / 50.0 * 34.5;
    // The needle extends one unit to each side of its position, so one physical pixel left of it
    // is still inside. Row 84 is logical row 42, the unit just above the track at 43.
    const int probeX = (int) std::floor (2.0 * needleX) - 1;
    EXPECT_EQ (juce::Colour (bitmap.pixel (probeX, 84)), c.reading) << "needle";

    // Physical boxes at scale 2: the note's rows 6..49 (logical 3..25), and the cents below them
    // down to just above the needle's row.
    const Box noteArea { 6, 6, 143, 49 };
    const Box centsArea { 6, 50, 143, 85 };
    // The note must use its colour and none of the other text colour, so a dim note is told apart
    // from a normal one.
    const auto otherNoteColour = c.note == Palette::text ? Palette::textDim : Palette::text;
    EXPECT_FALSE (boxOfColour (bitmap, c.note, noteArea).isEmpty()) << "note";
    EXPECT_TRUE (boxOfColour (bitmap, otherNoteColour, noteArea).isEmpty()) << "note";
    EXPECT_FALSE (boxOfColour (bitmap, c.reading, centsArea).isEmpty()) << "cents";
}

INSTANTIATE_TEST_SUITE_P (CompactView, StateTable, ::testing::ValuesIn (stateCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (CompactViewTest, NoPitchDrawsOnlyTheDimDash)
{
    // Nothing in the history, then only an unstable entry: nothing to show.
    for (bool withUnstableHistory : { false, true })
    {
        if (withUnstableHistory)
            addHistory (440.0f, 0.5f);
        publish (0.0f, 0.0f);
        const auto bitmap = painted ({ .width = 200, .height = 40 });

        // Without a pitch there must be no control-colour track.
        EXPECT_TRUE (boxOfColour (bitmap, Palette::control).isEmpty()) << "no meter";

        Box ink;
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x)
                if (bitmap.pixel (x, y) != Palette::background.getARGB())
                {
                    // Every pixel that is not background must be anti-aliased ink of the dim
                    // colour, so nothing else is drawn.
                    ASSERT_TRUE (isBlendToward (bitmap.pixel (x, y), Palette::textDim)) << x << ", " << y;
                    ink.add (x, y);
                }

        // One horizontal stroke, centred in the view.
        ASSERT_FALSE (ink.isEmpty());
        // A 200 x 40 view has its centre at (100, 20). The vertical tolerance is wider because a
        // stroke only a few pixels high rounds unevenly.
        EXPECT_NEAR ((ink.left + ink.right) / 2.0, 100.0, 2.0);
        EXPECT_NEAR ((ink.top + ink.bottom) / 2.0, 20.0, 4.0);
        // Wider than three times its height, which makes it a dash rather than a letter.
        EXPECT_GT (ink.right - ink.left, 3 * (ink.bottom - ink.top + 1));
    }
}

//==============================================================================
// The copy into the host's memory.
TEST_F (CompactViewTest, FlippedBitmapReceivesTheRowsBottomUp)
{
    publish (frequencyAt (7.0), 0.9f);
    const auto upright = painted ({ .width = 120, .height = 90 });
    const auto flipped = painted ({ .width = 120, .height = 90, .flipped = true });

    // In a flipped bitmap, memory row r holds the upright picture's row 89 - r.
    for (int row = 0; row < 90; ++row)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ (flipped.stored (x, row), upright.stored (x, 89 - row)) << x << ", " << row;

    // The picture is not symmetric, so this is a real reversal.
    EXPECT_NE (upright.memory, flipped.memory);
}

TEST_F (CompactViewTest, FlippedBitmapOfThreeRows)
{
    publish (0.0f, 0.0f);
    // At scale 1.25 a 3-row bitmap is 2 logical rows: the third physical row
    // is only half covered, which tells the rows apart.
    const auto upright = painted ({ .width = 40, .height = 3, .scale = scaleOf (1.25) });
    const auto flipped = painted ({ .width = 40, .height = 3, .flipped = true, .scale = scaleOf (1.25) });

    for (int row = 0; row < 3; ++row)
        EXPECT_EQ (flipped.stored (5, row), upright.stored (5, 2 - row)) << row;
    // 3 rows at 1.25 are 2.4 logical rows, which round to 2. That covers 2.5 physical rows, so row
    // 2 is half covered and differs from row 0.
    EXPECT_NE (upright.stored (5, 0), upright.stored (5, 2));
}

TEST_F (CompactViewTest, WiderRowSpanLeavesThePaddingUntouched)
{
    constexpr unsigned int sentinel = 0xDEADBEEFu;
    publish (frequencyAt (-15.0), 0.9f);
    const auto tight = painted ({ .width = 200, .height = 40 });

    for (bool flipped : { false, true })
    {
        // A row span of 213 leaves 13 padding words after each 200-pixel row. The painted pixels
        // must match the tight bitmap, and the padding must keep the sentinel, in both
        // orientations.
        const auto padded = painted ({ .width = 200, .height = 40, .rowSpan = 213, .flipped = flipped, .fill = sentinel });

        for (int y = 0; y < 40; ++y)
        {
            for (int x = 0; x < 200; ++x)
                ASSERT_EQ (padded.pixel (x, y), tight.pixel (x, y)) << x << ", " << y;
            for (int x = 200; x < 213; ++x)
                ASSERT_EQ (padded.stored (x, y), sentinel) << x << ", " << y;
        }
    }
}

TEST_F (CompactViewTest, RowSpanNarrowerThanTheWidthWritesNothing)
{
    constexpr unsigned int sentinel = 0x12345678u;
    publish (440.0f, 0.9f);

    for (int rowSpan : { 199, 1, -200 })
    {
        StandInBitmap bitmap ({ .width = 200, .height = 40, .rowSpan = 200, .fill = sentinel });
        // The span is changed after construction, so the memory is still sized for 200 per row
        // while the paint sees a span that is too small or negative.
        bitmap.rowSpan = rowSpan;
        EXPECT_EQ (paint (bitmap), 0) << rowSpan;
        // Every word still holds the sentinel, so the paint wrote nothing.
        EXPECT_EQ (std::count (bitmap.memory.begin(), bitmap.memory.end(), sentinel), (std::ptrdiff_t) bitmap.memory.size());
    }
}

//==============================================================================
// What the paint asks of the bitmap, and when it gives up.
TEST_F (CompactViewTest, AsksTheBitmapInOrder)
{
    publish (440.0f, 0.9f);
    const auto bitmap = painted ({ .width = 40, .height = 24 });

    // The exact order in which the paint queries the bitmap, with exactly one extended call.
    const std::vector<std::string> expected { "getWidth", "getHeight", "getBits", "Extended", "getRowSpan", "isFlipped" };
    EXPECT_EQ (bitmap.calls, expected);
    ASSERT_EQ (bitmap.extendedCalls.size(), 1u);
    EXPECT_EQ (bitmap.extendedCalls[0].id, 0x2003);
    EXPECT_EQ (bitmap.extendedCalls[0].data, nullptr);
}

TEST_F (CompactViewTest, UnusableBitmapsAnswerZeroAfterTheSizeCalls)
{
    // A width or height of zero or below, or a bitmap with no memory, cannot be painted.
    const StandInBitmap::Options unusable[] = {
        { .width = 0, .height = 24 },
        { .width = 40, .height = 0 },
        { .width = -5, .height = 24 },
        { .width = 40, .height = -1 },
        { .width = 40, .height = 24, .withoutMemory = true },
    };

    for (const auto& options : unusable)
    {
        StandInBitmap bitmap (options);
        EXPECT_EQ (paint (bitmap), 0);
        const std::vector<std::string> expected { "getWidth", "getHeight", "getBits" };
        // The paint gives up after the first three queries and asks nothing more.
        EXPECT_EQ (bitmap.calls, expected);
    }
}

TEST_F (CompactViewTest, MissingDrawInfoOrBitmapAnswersZeroWithoutTouchingIt)
{
    StandInBitmap bitmap ({ .width = 40, .height = 24, .fill = 7 });
    // With no draw info the paint answers 0 without asking the bitmap anything, and all 40 × 24
    // words keep the fill value 7.
    EXPECT_EQ (paint (bitmap, nullptr), 0);
    EXPECT_TRUE (bitmap.calls.empty());
    EXPECT_EQ (std::count (bitmap.memory.begin(), bitmap.memory.end(), 7u), 40 * 24);

    // A null bitmap argument also answers 0.
    EXPECT_EQ (ui->embed_message (reaper::REAPER_FXEMBED_WM_PAINT, 0,
                                  (Steinberg::TPtrInt) (std::uintptr_t) standInDrawInfo()), 0u);
}

//==============================================================================
TEST (CompactCentsText, SignsAndRounding)
{
    // The text has one decimal with a comma. Values that round above zero get '+', and those that
    // round below zero get the sign in the escaped bytes. Anything that rounds to zero is plain
    // "0,0". Halves round away from zero, so 0.05 gives +0,1 and -49.96 gives 50,0 with the
    // negative sign.
    const struct { double cents; const char* text; } cases[] = {
        { 0.05,   "+0,1" },
        { 0.049,  "0,0" },
        { 0.0,    "0,0" },
        { -0.04,  "0,0" },
        { -0.05,  "\xe2\x88\x92" "0,1" },
        { 12.34,  "+12,3" },
        { -49.96, "\xe2\x88\x92" "50,0" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (compactCentsText (c.cents), juce::String::fromUTF8 (c.text)) << c.cents;
}

TEST (MiniMeter, NeedleStopsAtTheEndsOfTheTrack)
{
    // A 100-unit track at (10, 10): the needle of a value beyond ±50 cents sits
    // on the track's end, 2 wide and reaching one unit beyond it.
    const juce::Rectangle<float> track (10.0f, 10.0f, 100.0f, 6.0f);
    // 100 units cover ±50 cents, so one cent is one unit and the centre is at 60. The needle's
    // left edge is one unit left of its position: 25 cents gives 85 - 1 = 84. Anything past ±50
    // stops at 109 or 9.
    const struct { double cents; int needleLeft; } cases[] = {
        { 80.0, 109 }, { 50.0, 109 }, { -120.0, 9 }, { -50.0, 9 }, { 25.0, 84 }, { 0.0, 59 },
    };

    for (const auto& c : cases)
    {
        juce::Image image (juce::Image::ARGB, 130, 30, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            drawMiniMeter (g, track, Palette::sand, c.cents);
        }

        // Above the track only the needle is drawn.
        for (int x = 0; x < 130; ++x)
        {
            // Row 9 is one unit above the track's top at 10, where only the needle's two columns
            // may be coloured.
            const bool inNeedle = x == c.needleLeft || x == c.needleLeft + 1;
            EXPECT_EQ (image.getPixelAt (x, 9).getARGB(), inNeedle ? Palette::sand.getARGB() : 0u)
                << "cents " << c.cents << ", x " << x;
        }
    }
}

TEST (MiniMeter, DrawsTheInTuneBandOverTheTrack)
{
    juce::Image image (juce::Image::ARGB, 120, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        // Needle far off to the left, out of the band's way.
        drawMiniMeter (g, { 10.0f, 5.0f, 100.0f, 10.0f }, Palette::sand, -40.0);
    }

    // The band spans ±3 units around x = 60; 0x40 accent over the track.
    const auto band = Palette::control.overlaidWith (Palette::accent.withAlpha ((juce::uint8) 0x40));
    for (int x : { 57, 59, 62 })
    {
        const auto pixel = image.getPixelAt (x, 10);
        EXPECT_NEAR (pixel.getRed(), band.getRed(), 1) << x;
        EXPECT_NEAR (pixel.getGreen(), band.getGreen(), 1) << x;
        EXPECT_NEAR (pixel.getBlue(), band.getBlue(), 1) << x;
        EXPECT_NE (pixel, Palette::control) << x;
    }
    for (int x : { 55, 65, 100 })
        EXPECT_EQ (image.getPixelAt (x, 10).getARGB(), Palette::control.getARGB()) << x;
}
