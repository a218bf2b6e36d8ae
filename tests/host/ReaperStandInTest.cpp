// The built plug-in inside a stand-in for REAPER: loaded through its entry
// point, its component and controller created and connected with a host
// context that offers REAPER's host interface (or, for comparison, does not),
// then driven through REAPER's embedding interface as REAPER drives it.

#include "ParameterChanges.h"
#include "ReaperSession.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

using namespace Steinberg;
using Session = ReaperSession;

namespace
{
    // The interface's colours, as the compact view draws them.
    constexpr unsigned int backgroundColour = 0xFF0C1112u;
    constexpr unsigned int accentColour = 0xFF3CC8B4u;
    constexpr unsigned int textDimColour = 0xFF82908Fu;
    constexpr unsigned int controlColour = 0xFF1F2A2Bu;

    // Counts exact matches only, through pixel(), the same accessor the paint checks below read
    // the drawn bitmap with.
    int countColour (const StandInBitmap& bitmap, unsigned int colour)
    {
        int count = 0;
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x)
                count += bitmap.pixel (x, y) == colour ? 1 : 0;
        return count;
    }
}

//==============================================================================
TEST (ReaperStandIn, ControllerOffersTheEmbeddingInAnyHost)
{
    // The embedding is offered both with and without REAPER's host interface, so the same checks
    // run for both.
    for (bool inReaper : { true, false })
    {
        Session session (inReaper);
        ASSERT_TRUE (session.isReady());

        auto* ui = session.queryEmbedding();
        ASSERT_NE (ui, nullptr) << "in REAPER: " << inReaper;
        // A second query must return the same pointer and add a reference, so both results are
        // released at the end of the loop.
        auto* again = session.queryEmbedding();
        EXPECT_EQ (again, ui) << "one object for the instance's life";
        EXPECT_EQ (ui->embed_message (reaper::REAPER_FXEMBED_WM_IS_SUPPORTED, 0, 0), 1u);

        again->release();
        ui->release();
    }
}

TEST (ReaperStandIn, EmbeddingAnswersOnlyForItsOwnInterfaceAndFUnknown)
{
    Session session (true);
    auto& ui = session.ui();
    // addRef followed by release returns the current count without changing it, which lets the
    // test read the count at any point.
    const auto count = [&ui] { ui.addRef(); return ui.release(); };
    const auto before = count();

    // obj starts non-null so the test can see that a refused query writes null into it.
    void* obj = &obj;
    EXPECT_EQ (ui.queryInterface (reaper::reaperHostApplicationIID, &obj), kNoInterface);
    EXPECT_EQ (obj, nullptr);
    EXPECT_EQ (count(), before);

    // Both answers are the interface itself, counted once, and given back
    // by one release.
    for (const auto* iid : { &FUnknown_iid, &reaper::reaperUIEmbedInterfaceIID })
    {
        obj = nullptr;
        ASSERT_EQ (ui.queryInterface (*iid, &obj), kResultOk);
        // The pointer returned must be the embedding's FUnknown base, adjusted as a static_cast
        // would do, whichever of the two identifiers was asked for.
        EXPECT_EQ (obj, static_cast<void*> (static_cast<FUnknown*> (&ui)));
        EXPECT_EQ (count(), before + 1);
        // Releasing the reference the query added brings the count back to what it was before.
        EXPECT_EQ (static_cast<FUnknown*> (obj)->release(), before);
    }

    // The controller refuses REAPER's host interface, which is the host's to
    // offer, and still answers for its own interfaces.
    obj = &obj;
    // obj is again preset to non-null, so a refusal that left it untouched would fail the next
    // check.
    EXPECT_NE (session.controller()->queryInterface (reaper::reaperHostApplicationIID, &obj), kResultOk);
    EXPECT_EQ (obj, nullptr);

    EXPECT_EQ (session.controller()->queryInterface (Vst::IEditController::iid, &obj), kResultOk);
    ASSERT_NE (obj, nullptr);
    // The successful query added a reference, which is given back here.
    static_cast<FUnknown*> (obj)->release();
}

TEST (ReaperStandIn, ReferenceCountOnlyCounts)
{
    Session session (true);
    auto& ui = session.ui();

    // afterFirstQuery is the count left by session.ui()'s first query. The controller's query
    // below adds one and this addRef one more, so with a starting count n the check expects n + 2.
    const auto afterFirstQuery = ui.addRef() - 1;
    ui.release();
    session.queryEmbedding();
    EXPECT_EQ (ui.addRef(), afterFirstQuery + 2) << "a controller query raises the count";
    void* obj = nullptr;
    ui.queryInterface (reaper::reaperUIEmbedInterfaceIID, &obj);
    // queryInterface raised the count to n + 3, so release returns n + 2.
    EXPECT_EQ (ui.release(), afterFirstQuery + 2) << "so does the embedding's own query";

    // Down to zero and below: nothing is freed, the messages are still answered.
    uint32 count = afterFirstQuery + 2;
    // The count is driven to zero and one release further wraps the unsigned count to (uint32) -1,
    // i.e. 4294967295; the object is not freed and must still answer every message below.
    while (count != 0)
        count = ui.release();
    EXPECT_EQ (ui.release(), (uint32) -1);

    reaper::REAPER_FXEMBED_SizeHints hints {};
    EXPECT_EQ (session.send (reaper::REAPER_FXEMBED_WM_IS_SUPPORTED, nullptr, nullptr), 1u);
    EXPECT_EQ (session.send (reaper::REAPER_FXEMBED_WM_GETMINMAXINFO, nullptr, &hints), 1u);
    // The minimum width reported matches the smallest bitmap the paint table uses, 40 × 24, which
    // the paint below also uses.
    EXPECT_EQ (hints.min_width, 40);

    StandInBitmap bitmap ({ .width = 40, .height = 24 });
    EXPECT_EQ (session.paint (bitmap), 1u);
}

//==============================================================================
TEST (ReaperStandIn, SizeHintsWriteOnlyTheirFields)
{
    Session session (true);

    unsigned char record[sizeof (reaper::REAPER_FXEMBED_SizeHints)];
    // Every byte starts as 0xFF, so any byte the message leaves untouched shows up in the
    // byte-by-byte comparison with expected.
    std::memset (record, 0xFF, sizeof (record));
    EXPECT_EQ (session.send (reaper::REAPER_FXEMBED_WM_GETMINMAXINFO, nullptr, record), 1u);

    const unsigned char expected[40] = {
        0, 0, 0, 0,   0, 0, 0, 0,
        0xFF, 0xFF, 0xFF, 0xFF,   0xFF, 0xFF, 0xFF, 0xFF,   0xFF, 0xFF, 0xFF, 0xFF,   0xFF, 0xFF, 0xFF, 0xFF,
        40, 0, 0, 0,   24, 0, 0, 0,   0xE8, 0x03, 0, 0,   0xE8, 0x03, 0, 0,
    };

    for (size_t i = 0; i < sizeof (record); ++i)
        EXPECT_EQ (record[i], expected[i]) << "byte " << i;

    // Without a record nothing is written, not even where the other
    // parameter points.
    std::memset (record, 0xFF, sizeof (record));
    // With the record passed as parm2 and parm3 null, the message answers 0 and leaves every byte
    // of the record as it was.
    EXPECT_EQ (session.send (reaper::REAPER_FXEMBED_WM_GETMINMAXINFO, record, nullptr), 0u);
    for (auto byte : record)
        EXPECT_EQ (byte, 0xFF);
}

TEST (ReaperStandIn, SupportQueryAnswersWhateverItsParameters)
{
    Session session (true);
    // The support query must answer 1 for every pair of these values, including 0 and −1 cast to
    // TPtrInt.
    const TPtrInt values[] = { 0, 1, (TPtrInt) -1, 0xDEADBEEF };

    for (auto parm2 : values)
        for (auto parm3 : values)
            EXPECT_EQ (session.ui().embed_message (reaper::REAPER_FXEMBED_WM_IS_SUPPORTED, parm2, parm3), 1u);
}

TEST (ReaperStandIn, UnknownMessagesAnswerZeroAndDoNothing)
{
    Session session (true);
    StandInBitmap bitmap ({ .width = 40, .height = 24, .fill = 5 });
    reaper::REAPER_FXEMBED_SizeHints hints {};
    std::memset (&hints, 0xFF, sizeof (hints));

    // Each message is sent once with a real bitmap and hints and once with nulls, and each must
    // answer 0.
    for (int msg : { 1, 2, 0x000E, 0x0010, 0x0023, 0x0025, 0x0200, 0x0202, 0x0203, 0x020F, 0x2003, -1, 0x7FFFFFFF })
    {
        EXPECT_EQ (session.send (msg, &bitmap, &hints), 0u) << msg;
        EXPECT_EQ (session.send (msg, nullptr, nullptr), 0u) << msg;
    }

    // None of the sends may touch the bitmap or hints or reach REAPER: min_width still reads −1
    // because all its bytes are 0xFF.
    EXPECT_TRUE (bitmap.calls.empty());
    EXPECT_EQ (hints.min_width, -1);
    EXPECT_TRUE (session.standIn.parentRequests.empty());
    EXPECT_TRUE (session.standIn.lookups.empty());
}

//==============================================================================
// Paints through the real module, from the reading that the audio leaves.
namespace
{
    // drawsMeter says whether the meter's track colour must appear; in the table it is false only
    // for the two 40 × 24 bitmaps.
    struct PaintCase
    {
        const char* name;
        StandInBitmap::Options options;
        bool drawsMeter;
    };

    void PrintTo (const PaintCase& c, std::ostream* os) { *os << c.name; }

    // The padded cases leave rowSpan − width pixels after each row, 8 for width 120 and 1 for
    // width 40, holding fill values the paint must not overwrite.
    const PaintCase paintCases[] = {
        { "smallest40x24",     { .width = 40, .height = 24 },                                      false },
        { "wide200x40",        { .width = 200, .height = 40 },                                     true },
        { "tall120x90",        { .width = 120, .height = 90 },                                     true },
        { "scaled150x100at2",  { .width = 150, .height = 100, .scale = 512 },                      true },
        { "flipped200x40",     { .width = 200, .height = 40, .flipped = true },                    true },
        { "flippedScaled",     { .width = 150, .height = 100, .flipped = true, .scale = 512 },     true },
        { "paddedRows120x90",  { .width = 120, .height = 90, .rowSpan = 128, .fill = 0xA5A5A5A5u }, true },
        { "paddedFlipped",     { .width = 40, .height = 24, .rowSpan = 41, .flipped = true, .fill = 7 }, false },
    };

    class PaintTable : public ::testing::TestWithParam<PaintCase> {};

    // Keeps size and scale but drops padding and flipping, so in the reference bitmap stored()
    // follows the same row order pixel() gives for the bitmap under test.
    StandInBitmap withoutPadding (StandInBitmap::Options options)
    {
        options.rowSpan = 0;
        options.flipped = false;
        return StandInBitmap (options);
    }
}

TEST_P (PaintTable, DrawsTheTunedNoteAndCopiesItAsTheBitmapWants)
{
    const auto& c = GetParam();
    Session session (true);
    // A steady 440 Hz leaves an in-tune A4 reading, which is what makes the accent colour appear
    // in the paint.
    session.play (440.0);

    StandInBitmap bitmap (c.options);
    ASSERT_EQ (session.paint (bitmap), 1u);

    EXPECT_EQ (bitmap.pixel (0, 0), backgroundColour);
    EXPECT_EQ (bitmap.pixel (bitmap.width - 1, bitmap.height - 1), backgroundColour);
    EXPECT_EQ (countColour (bitmap, controlColour) > 0, c.drawsMeter) << "the meter's track";
    EXPECT_GT (countColour (bitmap, accentColour), 0) << "a stable A4 is in tune";

    // The same picture as in a plain bitmap of the same size, row for row.
    StandInBitmap plain = withoutPadding (c.options);
    ASSERT_EQ (session.paint (plain), 1u);
    // ASSERT stops at the first differing pixel rather than reporting the rest of the bitmap.
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            ASSERT_EQ (bitmap.pixel (x, y), plain.stored (x, y)) << x << ", " << y;

    // Padding beyond the width keeps what the host had there.
    for (int row = 0; row < bitmap.height; ++row)
        for (int x = bitmap.width; x < bitmap.rowSpan; ++x)
            ASSERT_EQ (bitmap.stored (x, row), c.options.fill) << x << ", " << row;
}

INSTANTIATE_TEST_SUITE_P (ReaperStandIn, PaintTable, ::testing::ValuesIn (paintCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ReaperStandIn, SilenceShowsTheDash)
{
    Session session (true);
    // At 0 Hz the plug-in gets silence, which leaves no note to show.
    session.play (0.0);

    StandInBitmap bitmap ({ .width = 200, .height = 40 });
    ASSERT_EQ (session.paint (bitmap), 1u);

    EXPECT_EQ (countColour (bitmap, controlColour), 0) << "no meter";

    // A short stroke in the middle of the view, in the dim colour: every
    // channel between the background's and the dim colour's.
    int ink = 0;
    // Every pixel that is not background counts as ink and must lie in the box x 71..129, y
    // 11..29, with each of the three colour channels between the background's and textDimColour's;
    // the top byte is not checked.
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
        {
            const auto pixel = bitmap.pixel (x, y);
            if (pixel == backgroundColour)
                continue;

            ++ink;
            EXPECT_TRUE (x > 70 && x < 130 && y > 10 && y < 30) << x << ", " << y;
            for (int shift : { 0, 8, 16 })
            {
                const auto channel = (pixel >> shift) & 0xFF;
                EXPECT_GE (channel, (backgroundColour >> shift) & 0xFF);
                EXPECT_LE (channel, (textDimColour >> shift) & 0xFF);
            }
        }

    // More than 10 ink pixels, so a view that draws nothing but background fails.
    EXPECT_GT (ink, 10);
}

TEST (ReaperStandIn, PaintWithNullArgumentsAnswersZero)
{
    Session session (true);
    StandInBitmap bitmap ({ .width = 40, .height = 24, .fill = 9 });

    // Each of the three null combinations answers 0 and draws nothing, so all 40 × 24 = 960 pixels
    // keep the fill 9.
    EXPECT_EQ (session.send (reaper::REAPER_FXEMBED_WM_PAINT, nullptr, standInDrawInfo()), 0u);
    EXPECT_EQ (session.send (reaper::REAPER_FXEMBED_WM_PAINT, &bitmap, nullptr), 0u);
    EXPECT_EQ (session.send (reaper::REAPER_FXEMBED_WM_PAINT, nullptr, nullptr), 0u);
    EXPECT_TRUE (bitmap.calls.empty());
    EXPECT_EQ (countColour (bitmap, 9), 40 * 24);

    // A zero-width bitmap also answers 0.
    StandInBitmap empty ({ .width = 0, .height = 24 });
    EXPECT_EQ (session.paint (empty), 0u);
}

//==============================================================================
// A click shows this plug-in's FX window through REAPER's API functions.
namespace
{
    using Fx = StandInReaper::Fx;

    const std::string velkorinIdent = "VST3: VELKORIN (Obrenquistal)";
    // The four function names, in the order the click must look them up.
    const std::string allFour[] = { "TrackFX_GetCount", "TrackFX_GetRecCount", "TrackFX_GetNamedConfigParm", "TrackFX_Show" };

    // shownFx is the index passed to TrackFX_Show, if any; queried lists, in order, the indices
    // whose fx_ident was asked for. Input-chain FX are numbered from 0x1000000, so the third is
    // 0x1000002.
    struct ClickCase
    {
        const char* name;
        std::vector<Fx> mainChain, inputChain;
        std::optional<int> shownFx;
        std::vector<int> queried;
        std::set<std::string> missing = {};
        bool hasTrack = true;
    };

    void PrintTo (const ClickCase& c, std::ostream* os) { *os << c.name; }

    // Matching ignores case, and more than one match shows nothing. The first ident with no answer
    // or an empty answer stops the walk, and a failed query later drops any match. In
    // identFillingTheWholeBuffer the ident is 1016 + 8 = 1024 characters and still matches; in
    // nameBeyondTheBuffer the name starts past the 1024-byte buffer and is not found.
    const ClickCase clickCases[] = {
        { "secondOfMainChainInLowerCase",
          { { "VST3: ReaEQ (Cockos)" }, { "vst3: velkorin (obrenquistal)" } }, {},
          1, { 0, 1 } },
        { "thirdOfInputChain",
          { { "JS: utility/volume" } }, { { "VST3: ReaComp (Cockos)" }, { "VST: ReaGate (Cockos)" }, { "/plugins/Velkorin.vst3" } },
          0x1000002, { 0, 0x1000000, 0x1000001, 0x1000002 } },
        { "onlyOne",
          { { velkorinIdent } }, {},
          0, { 0 } },
        { "twoInstances",
          { { velkorinIdent }, { "VST3: ReaEQ (Cockos)" } }, { { velkorinIdent } },
          std::nullopt, { 0, 1, 0x1000000 } },
        { "failingFirstQueryStopsTheWalk",
          { { "", false }, { velkorinIdent } }, {},
          std::nullopt, { 0 } },
        { "emptyFirstIdentStopsTheWalk",
          { { "" }, { velkorinIdent } }, {},
          std::nullopt, { 0 } },
        { "failingLaterQueryDropsTheMatch",
          { { velkorinIdent }, { "VST3: ReaEQ (Cockos)", false }, { "VST3: ReaComp (Cockos)" } }, {},
          std::nullopt, { 0, 1 } },
        { "noneOfThisPlugin",
          { { "VST3: ReaEQ (Cockos)" } }, { { "VST3: ReaComp (Cockos)" } },
          std::nullopt, { 0, 0x1000000 } },
        { "bothChainsEmpty",
          {}, {},
          std::nullopt, {} },
        { "identFillingTheWholeBuffer",
          { { std::string (1016, 'x') + "VELKORIN" } }, {},
          0, { 0 } },
        { "nameBeyondTheBuffer",
          { { std::string (1024, 'x') + "VELKORIN" } }, {},
          std::nullopt, { 0 } },
        { "showMissing",
          { { velkorinIdent } }, {}, std::nullopt, {}, { "TrackFX_Show" } },
        { "countMissing",
          { { velkorinIdent } }, {}, std::nullopt, {}, { "TrackFX_GetCount" } },
        { "inputCountMissing",
          { { velkorinIdent } }, {}, std::nullopt, {}, { "TrackFX_GetRecCount" } },
        { "identQueryMissing",
          { { velkorinIdent } }, {}, std::nullopt, {}, { "TrackFX_GetNamedConfigParm" } },
        { "noTrack",
          { { velkorinIdent } }, {}, std::nullopt, {}, {}, false },
    };

    class ClickTable : public ::testing::TestWithParam<ClickCase> {};
}

TEST_P (ClickTable, ShowsTheOneInstanceOfThisPlugin)
{
    const auto& c = GetParam();
    Session session (true);
    auto& reaper = session.standIn;
    reaper.mainChain = c.mainChain;
    reaper.inputChain = c.inputChain;
    reaper.missing = c.missing;
    reaper.hasTrack = c.hasTrack;

    // The click answers 1 whether or not a window is shown, so the checks below tell what it did.
    EXPECT_EQ (session.click(), 1u) << "answered whatever the click achieves";

    // Exactly one parent request with argument 1 is made, even when no track is found afterwards.
    EXPECT_EQ (reaper.parentRequests, std::vector<uint32> { 1 });

    if (! c.hasTrack)
    {
        EXPECT_TRUE (reaper.lookups.empty()) << "no track, no lookup";
        EXPECT_TRUE (reaper.calls.empty());
        return;
    }

    // All four are looked up before any is called, so a single missing function prevents every
    // call.
    EXPECT_EQ (reaper.lookups, std::vector<std::string> (std::begin (allFour), std::end (allFour)))
        << "all four are looked up first";

    if (! c.missing.empty())
    {
        EXPECT_TRUE (reaper.calls.empty()) << "a missing function means no call at all";
        return;
    }

    // The input chain's count first, then the main chain's, then the walk.
    std::vector<std::string> expectedCalls { "TrackFX_GetRecCount", "TrackFX_GetCount" };
    expectedCalls.insert (expectedCalls.end(), c.queried.size(), "TrackFX_GetNamedConfigParm");
    if (c.shownFx)
        expectedCalls.push_back ("TrackFX_Show");
    EXPECT_EQ (reaper.calls, expectedCalls);

    std::vector<int> queried;
    for (const auto& q : reaper.identQueries)
    {
        queried.push_back (q.fx);
        EXPECT_EQ (q.name, "fx_ident");
        EXPECT_EQ (q.size, 1024);
        // Each ident query asks for fx_ident with a 1024-byte buffer that was zeroed beforehand.
        EXPECT_TRUE (q.bufferWasZeroed) << "fx " << q.fx;
    }
    EXPECT_EQ (queried, c.queried);

    // Every call must receive the track the parent request returned.
    for (auto* track : reaper.tracksPassed)
        EXPECT_EQ (track, reaper.track());

    if (c.shownFx)
    {
        ASSERT_EQ (reaper.shown.size(), 1u);
        EXPECT_EQ (reaper.shown[0].fx, *c.shownFx);
        // The window is shown once, for the matched index, with flag 3.
        EXPECT_EQ (reaper.shown[0].flag, 3);
    }
    else
    {
        EXPECT_TRUE (reaper.shown.empty());
    }
}

INSTANTIATE_TEST_SUITE_P (ReaperStandIn, ClickTable, ::testing::ValuesIn (clickCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ReaperStandIn, ClickWorksWhenTheHostRelaysTheConnection)
{
    // The controller is reached through proxies here, and the click still finds and shows the
    // second FX of the main chain.
    Session session (true, testhost::Connection::throughProxies);
    ASSERT_TRUE (session.isReady());
    session.standIn.mainChain = { { "VST3: ReaEQ (Cockos)" }, { velkorinIdent } };

    EXPECT_EQ (session.click(), 1u);
    ASSERT_EQ (session.standIn.shown.size(), 1u);
    EXPECT_EQ (session.standIn.shown[0].fx, 1);
}

TEST (ReaperStandIn, OutsideReaperAClickDoesNothing)
{
    // Without REAPER's host interface, standIn keeps only its own reference and receives no
    // request or call.
    Session session (false);
    session.standIn.mainChain = { { velkorinIdent } };

    EXPECT_EQ (session.click(), 1u);
    EXPECT_EQ (session.standIn.references, 1);
    EXPECT_TRUE (session.standIn.parentRequests.empty());
    EXPECT_TRUE (session.standIn.calls.empty());
}

TEST (ReaperStandIn, HostInterfaceIsHeldWhileThePluginLivesAndReleasedAfter)
{
    Session session (true);
    ASSERT_TRUE (session.isReady());

    // In REAPER the plug-in holds one reference to the host interface; a click adds none, and
    // closePlugin gives it back.
    EXPECT_EQ (session.standIn.references, 2) << "the plug-in holds one reference";
    session.click();
    EXPECT_EQ (session.standIn.references, 2);

    session.closePlugin();
    EXPECT_EQ (session.standIn.references, 1);
}

//==============================================================================
// The host's bypass stops the analysis: what REAPER paints stays as it was
// while another note plays, and follows the audio again once the bypass ends.
TEST (ReaperStandIn, BypassFreezesThePaintedReading)
{
    Session session (true);
    auto& plugin = session.hosted();
    // The bypass parameter is found by its kIsBypass flag, not by id or name.
    const auto bypass = plugin.findParameter ([] (const Vst::ParameterInfo& info)
                                              { return (info.flags & Vst::ParameterInfo::kIsBypass) != 0; });
    ASSERT_TRUE (bypass.has_value());
    ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);

    // One second of tone, 48000 samples, is sent in 512-sample blocks: 48000 / 512 = 93.75, so 93
    // whole blocks are processed and the last 384 samples are dropped. The bypass value is sent
    // only with the first block.
    const auto playFor = [&] (double hertz, double bypassValue)
    {
        auto changes = owned (new testhost::ParameterChanges());
        changes->set (bypass->id, bypassValue);
        const auto tone = testSignals::sine (hertz, 48000.0, 48000);
        testhost::AudioChannels input (2, std::vector<float> (512)), output;
        for (size_t start = 0; start + 512 <= tone.size(); start += 512)
        {
            for (auto& channel : input)
                channel.assign (tone.begin() + (std::ptrdiff_t) start, tone.begin() + (std::ptrdiff_t) start + 512);
            ASSERT_EQ (plugin.process (input, output, start == 0 ? changes.get() : nullptr), kResultOk);
        }
    };
    // Returns the raw bitmap memory so whole paints can be compared for equality.
    const auto paintNow = [&]
    {
        StandInBitmap bitmap ({ 200, 40 });
        EXPECT_EQ (session.paint (bitmap), 1u);
        return bitmap.memory;
    };

    playFor (440.0, 0.0);
    const auto atA4 = paintNow();

    // Another note played while bypassed must leave the painted bytes identical to the A4 paint.
    playFor (330.0, 1.0);
    EXPECT_EQ (paintNow(), atA4) << "bypassed: the reading stays";

    // With the bypass lifted, the 330 Hz tone must change what is painted.
    playFor (330.0, 0.0);
    EXPECT_NE (paintNow(), atA4) << "the analysis resumes";

    plugin.stopProcessing();
}
