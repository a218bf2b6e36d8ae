// REAPER's embedding as a careless or hostile host drives it: bitmaps far
// larger than the view ever asks for, advisory scales that no display uses,
// FX counts that no track has, and messages sent through the interface the
// host still holds after the plug-in is gone.

#include "ReaperSession.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>

using namespace Steinberg;

namespace
{
    constexpr unsigned int backgroundColour = 0xFF0C1112u;
    constexpr unsigned int sentinel = 0x5A5A5A5Au;

    const std::vector<std::string> sizeCallsOnly { "getWidth", "getHeight", "getBits" };

    bool memoryHolds (const StandInBitmap& bitmap, unsigned int value)
    {
        return std::all_of (bitmap.memory.begin(), bitmap.memory.end(), [=] (auto word) { return word == value; });
    }

    bool memoryHoldsAnywhere (const StandInBitmap& bitmap, unsigned int value)
    {
        return std::find (bitmap.memory.begin(), bitmap.memory.end(), value) != bitmap.memory.end();
    }
}

//==============================================================================
// Bitmap sizes: beyond the bound the paint draws nothing and answers 0 after
// the three size calls; up to it the view is drawn over the whole bitmap.
namespace
{
    struct BitmapSizeCase
    {
        const char* name;
        StandInBitmap::Options options;
        bool draws;
    };

    void PrintTo (const BitmapSizeCase& c, std::ostream* os) { *os << c.name; }

    // Sizes that are only reported come with a few pixels of memory: whatever
    // the plug-in writes there is seen, and a paint that trusted the size would
    // run far past it.
    constexpr size_t fewPixels = 64;

    const BitmapSizeCase bitmapSizeCases[] = {
        { "side46341",          { .width = 46341, .height = 46341, .fill = sentinel, .memoryPixels = fewPixels }, false },
        { "side65536",          { .width = 65536, .height = 65536, .fill = sentinel, .memoryPixels = fewPixels }, false },
        { "intMaxByOne",        { .width = INT_MAX, .height = 1, .fill = sentinel, .memoryPixels = fewPixels },   false },
        { "oneByIntMax",        { .width = 1, .height = INT_MAX, .fill = sentinel, .memoryPixels = fewPixels },   false },
        { "side8192",           { .width = 8192, .height = 8192, .fill = sentinel, .memoryPixels = fewPixels },   false },
        { "width4097",          { .width = 4097, .height = 40, .fill = sentinel },                                false },
        { "height4097",         { .width = 40, .height = 4097, .fill = sentinel },                                false },
        { "width4096",          { .width = 4096, .height = 40, .fill = sentinel },                                true },
        { "height4096",         { .width = 40, .height = 4096, .fill = sentinel },                                true },
        { "side4096AtScale4",   { .width = 4096, .height = 4096, .scale = 1024, .fill = sentinel },               true },
    };

    class BitmapSize : public ::testing::TestWithParam<BitmapSizeCase> {};
}

TEST_P (BitmapSize, DrawsOnlyWithinTheBound)
{
    const auto& c = GetParam();
    ReaperSession session (true);
    session.play (440.0);

    StandInBitmap bitmap (c.options);

    if (! c.draws)
    {
        EXPECT_EQ (session.paint (bitmap), 0u);
        EXPECT_EQ (bitmap.calls, sizeCallsOnly) << "refused before anything else is asked";
        EXPECT_TRUE (memoryHolds (bitmap, sentinel)) << "nothing written";
        return;
    }

    ASSERT_EQ (session.paint (bitmap), 1u);
    EXPECT_FALSE (memoryHoldsAnywhere (bitmap, sentinel)) << "every pixel written";
    EXPECT_EQ (bitmap.pixel (0, 0), backgroundColour);
    EXPECT_EQ (bitmap.pixel (bitmap.width - 1, bitmap.height - 1), backgroundColour);
}

INSTANTIATE_TEST_SUITE_P (HostileReaper, BitmapSize, ::testing::ValuesIn (bitmapSizeCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Advisory scales far from any display's, on the widest bitmap the bound
// admits: the tiniest makes the view a million units wide, the largest leaves
// it no unit at all. Either is drawn at once, as the scale says.
namespace
{
    enum class Picture { background, cleared, asAtOne };

    struct ScaleCase
    {
        const char* name;
        std::intptr_t scale;
        Picture picture;
    };

    void PrintTo (const ScaleCase& c, std::ostream* os) { *os << c.name; }

    const ScaleCase scaleCases[] = {
        { "smallest",     1,          Picture::background },
        { "intMax",       INT_MAX,    Picture::cleared },
        { "intptrMax",    INTPTR_MAX, Picture::cleared },
        { "intptrMin",    INTPTR_MIN, Picture::asAtOne },
    };

    class AdvisoryScale : public ::testing::TestWithParam<ScaleCase> {};
}

TEST_P (AdvisoryScale, DrawsAsTheScaleSays)
{
    const auto& c = GetParam();
    ReaperSession session (true);
    session.play (440.0);

    StandInBitmap bitmap ({ .width = 4096, .height = 64, .scale = c.scale, .fill = sentinel });
    ASSERT_EQ (session.paint (bitmap), 1u);

    switch (c.picture)
    {
        case Picture::background:
            EXPECT_FALSE (memoryHoldsAnywhere (bitmap, sentinel)) << "every pixel written";
            EXPECT_EQ (bitmap.pixel (0, 0), backgroundColour);
            EXPECT_EQ (bitmap.pixel (bitmap.width - 1, bitmap.height - 1), backgroundColour);
            break;

        case Picture::cleared:
            EXPECT_TRUE (memoryHolds (bitmap, 0u)) << "no logical unit to draw in";
            break;

        case Picture::asAtOne:
        {
            StandInBitmap atOne ({ .width = 4096, .height = 64 });
            ASSERT_EQ (session.paint (atOne), 1u);
            EXPECT_EQ (bitmap.memory, atOne.memory);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (HostileReaper, AdvisoryScale, ::testing::ValuesIn (scaleCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// FX counts: beyond what any chain holds, the click asks nothing and shows
// nothing; real chains, up to the bound, still open the one instance.
namespace
{
    using Fx = StandInReaper::Fx;

    const Fx velkorin { "VST3: VELKORIN (Obrenquistal)" };
    const Fx other { "VST3: ReaEQ (Cockos)" };

    std::vector<Fx> chainWithVelkorinAt (size_t length, size_t position)
    {
        std::vector<Fx> chain (length, other);
        chain[position] = velkorin;
        return chain;
    }

    struct CountCase
    {
        const char* name;
        std::optional<int> reportedMain, reportedInput;
        std::vector<Fx> mainChain, inputChain;
        long long queries;
        std::optional<int> shownFx;
    };

    void PrintTo (const CountCase& c, std::ostream* os) { *os << c.name; }

    const CountCase countCases[] = {
        { "intMaxBoth",            INT_MAX, INT_MAX, {}, {},                                  0, std::nullopt },
        { "intMaxMain",            INT_MAX, 0,       {}, {},                                  0, std::nullopt },
        { "intMaxInput",           {},      INT_MAX, { velkorin }, {},                        0, std::nullopt },
        { "mainJustBeyondTheBound", 1025,   {},      {}, { velkorin },                        0, std::nullopt },
        { "inputJustBeyondTheBound", {},    1025,    { velkorin }, {},                        0, std::nullopt },
        { "intMinBoth",            INT_MIN, INT_MIN, {}, {},                                  0, std::nullopt },
        { "negativeMainIsEmpty",   -5,      {},      {}, { other, velkorin },                 2, 0x1000001 },
        { "realMainChain",         {},      {},      { other, velkorin, other }, {},          3, 1 },
        { "realInputChain",        {},      {},      { other, other }, { other, velkorin },   4, 0x1000001 },
        { "mainChainAtTheBound",   {},      {},      chainWithVelkorinAt (1024, 1023), {},     1024, 1023 },
        { "bothChainsAtTheBound",  {},      {},      std::vector<Fx> (1024, other),
                                                     chainWithVelkorinAt (1024, 1023),         2048, 0x1000000 + 1023 },
    };

    class FxCount : public ::testing::TestWithParam<CountCase> {};
}

TEST_P (FxCount, ClickWalksOnlyChainsThatCanBeReal)
{
    const auto& c = GetParam();
    ReaperSession session (true);
    auto& reaper = session.standIn;
    reaper.mainChain = c.mainChain;
    reaper.inputChain = c.inputChain;
    reaper.reportedMainCount = c.reportedMain;
    reaper.reportedInputCount = c.reportedInput;
    reaper.outsideTheChains = other;

    EXPECT_EQ (session.click(), 1u);

    ASSERT_GE (reaper.calls.size(), 2u);
    EXPECT_EQ (reaper.calls[0], "TrackFX_GetRecCount");
    EXPECT_EQ (reaper.calls[1], "TrackFX_GetCount");
    EXPECT_EQ (reaper.identQueryCount, c.queries);

    std::vector<int> shown;
    for (const auto& request : reaper.shown)
        shown.push_back (request.fx);
    EXPECT_EQ (shown, c.shownFx ? std::vector<int> { *c.shownFx } : std::vector<int> {});
}

INSTANTIATE_TEST_SUITE_P (HostileReaper, FxCount, ::testing::ValuesIn (countCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// The host keeps the interface after removing the plug-in: every message then
// answers 0 and touches nothing, the interface still counts, and the host's
// last release frees it.
namespace
{
    enum class Hold { controllerQuery, ownQueryToo, addedReferences };

    struct LifetimeCase
    {
        const char* name;
        Hold hold;
        uint32 heldReferences;
    };

    void PrintTo (const LifetimeCase& c, std::ostream* os) { *os << c.name; }

    const LifetimeCase lifetimeCases[] = {
        { "controllerQuery", Hold::controllerQuery,  1 },
        { "ownQueryToo",     Hold::ownQueryToo,      2 },
        { "addedReferences", Hold::addedReferences,  4 },
    };

    class HeldInterface : public ::testing::TestWithParam<LifetimeCase> {};

    void expectEveryMessageAnswersZero (reaper::IReaperUIEmbedInterface& ui, StandInReaper& standIn)
    {
        StandInBitmap bitmap ({ .width = 200, .height = 40, .fill = sentinel });
        EXPECT_EQ (ui.embed_message (reaper::REAPER_FXEMBED_WM_PAINT, asParameter (&bitmap), asParameter (standInDrawInfo())), 0u);
        EXPECT_TRUE (bitmap.calls.empty());
        EXPECT_TRUE (memoryHolds (bitmap, sentinel));

        EXPECT_EQ (ui.embed_message (reaper::REAPER_FXEMBED_WM_LBUTTONDOWN, 0, 0), 0u);
        EXPECT_TRUE (standIn.parentRequests.empty());
        EXPECT_TRUE (standIn.lookups.empty());
        EXPECT_TRUE (standIn.calls.empty());

        unsigned char hints[sizeof (reaper::REAPER_FXEMBED_SizeHints)];
        std::memset (hints, 0xFF, sizeof (hints));
        EXPECT_EQ (ui.embed_message (reaper::REAPER_FXEMBED_WM_GETMINMAXINFO, 0, asParameter (hints)), 0u);
        EXPECT_TRUE (std::all_of (std::begin (hints), std::end (hints), [] (auto byte) { return byte == 0xFF; }));

        EXPECT_EQ (ui.embed_message (reaper::REAPER_FXEMBED_WM_IS_SUPPORTED, 0, 0), 0u);
        EXPECT_EQ (ui.embed_message (0x7FFFFFFF, 0, 0), 0u);
    }
}

TEST_P (HeldInterface, OutlivesThePluginAndAnswersZero)
{
    const auto& c = GetParam();
    ReaperSession session (true);
    session.standIn.mainChain = { velkorin };

    auto* ui = session.queryEmbedding();
    ASSERT_NE (ui, nullptr);

    if (c.hold == Hold::ownQueryToo)
    {
        void* again = nullptr;
        ASSERT_EQ (ui->queryInterface (reaper::reaperUIEmbedInterfaceIID, &again), kResultOk);
        EXPECT_EQ (again, static_cast<void*> (ui));
    }
    else if (c.hold == Hold::addedReferences)
    {
        for (int i = 1; i < (int) c.heldReferences; ++i)
            ui->addRef();
    }

    // Working while the plug-in lives.
    EXPECT_EQ (ui->embed_message (reaper::REAPER_FXEMBED_WM_IS_SUPPORTED, 0, 0), 1u);

    session.closePlugin();
    EXPECT_EQ (session.standIn.references, 1) << "the plug-in is gone";

    expectEveryMessageAnswersZero (*ui, session.standIn);

    // Still a counted interface: a query for it, or for FUnknown, answers
    // with the interface itself and counts.
    for (const auto* iid : { &reaper::reaperUIEmbedInterfaceIID, &FUnknown_iid })
    {
        void* obj = nullptr;
        ASSERT_EQ (ui->queryInterface (*iid, &obj), kResultOk);
        EXPECT_EQ (obj, static_cast<void*> (static_cast<FUnknown*> (ui)));
        EXPECT_EQ (ui->addRef(), c.heldReferences + 2);
        EXPECT_EQ (ui->release(), c.heldReferences + 1);
        EXPECT_EQ (static_cast<FUnknown*> (obj)->release(), c.heldReferences) << "only the host's references remain";
    }

    // Each reference the host gives back; until the last the messages still
    // answer 0, and the last one frees the interface.
    for (uint32 remaining = c.heldReferences; remaining > 1; --remaining)
    {
        EXPECT_EQ (ui->release(), remaining - 1);
        expectEveryMessageAnswersZero (*ui, session.standIn);
    }

    EXPECT_EQ (ui->release(), 0u);
}

INSTANTIATE_TEST_SUITE_P (HostileReaper, HeldInterface, ::testing::ValuesIn (lifetimeCases),
                          [] (const auto& info) { return std::string (info.param.name); });
