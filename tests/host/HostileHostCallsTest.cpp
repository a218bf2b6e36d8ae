// Calls of a host that claims what it does not have: block sizes no host
// uses, parameter queues by the billion or with negative point counts, and
// strings that are null or have no end. Each is answered without a crash,
// without gigabytes of memory and without seconds of work, and the plug-in
// goes on working.

#include "HostileInput.h"

#include <climits>
#include <memory>

using namespace host_state;
using namespace hostile_input;

//==============================================================================
struct BlockSizeCase
{
    const char* name;
    int32 maxSamplesPerBlock;
    bool accepted;
};

void PrintTo (const BlockSizeCase& blockSize, std::ostream* out) { *out << blockSize.name; }

class AnnouncedBlockSize : public testing::TestWithParam<BlockSizeCase> {};

TEST_P (AnnouncedBlockSize, IsAnsweredAndAFitSetupWorksAfterwards)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());

    const auto before = residentBytes();
    ProcessSetup setup { kRealtime, kSample32, GetParam().maxSamplesPerBlock, 48000.0 };
    const auto result = plugin.processor()->setupProcessing (setup);
    EXPECT_LT (residentBytes() - before, memoryMargin);

    if (GetParam().accepted)
        EXPECT_EQ (result, kResultOk);
    else
        EXPECT_TRUE (result == kResultFalse || result == kOutOfMemory) << result;

    ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);
    expectPassesAudioThrough (plugin);
}

INSTANTIATE_TEST_SUITE_P (HostileInput, AnnouncedBlockSize, testing::Values (
    BlockSizeCase { "LargestCount", INT32_MAX, false },
    BlockSizeCase { "TwoMebisamples", 1 << 21, false },
    BlockSizeCase { "OneMebisample", 1 << 20, true },
    BlockSizeCase { "OneSample", 1, true },
    BlockSizeCase { "NoSamples", 0, false },
    BlockSizeCase { "MinusOne", -1, false },
    BlockSizeCase { "MostNegative", INT_MIN, false }),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
namespace
{
    // A queue that claims a number of points and counts how often it is
    // asked for one.
    class ClaimingQueue : public U::Implements<U::Directly<IParamValueQueue>>
    {
    public:
        ClaimingQueue (ParamID idIn, int32 pointCountIn) : id (idIn), pointCount (pointCountIn) {}

        ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return pointCount; }

        tresult PLUGIN_API getPoint (int32, int32& sampleOffset, ParamValue& value) override
        {
            ++pointsAskedFor;
            sampleOffset = 0;
            value = 1.0;
            return kResultTrue;
        }

        tresult PLUGIN_API addPoint (int32, ParamValue, int32&) override { return kResultFalse; }

        int pointsAskedFor = 0;

    private:
        ParamID id;
        int32 pointCount;
    };

    // Parameter changes that claim a number of queues; every one of them is
    // the given queue, or null when there is none.
    class ClaimingChanges : public U::Implements<U::Directly<IParameterChanges>>
    {
    public:
        ClaimingChanges (int32 countIn, IParamValueQueue* queueIn) : count (countIn), queue (queueIn) {}

        int32 PLUGIN_API getParameterCount() override { return count; }

        IParamValueQueue* PLUGIN_API getParameterData (int32) override
        {
            ++queuesAskedFor;
            return queue;
        }

        IParamValueQueue* PLUGIN_API addParameterData (const ParamID&, int32&) override { return nullptr; }

        long queuesAskedFor = 0;

    private:
        int32 count;
        IParamValueQueue* queue;
    };

    struct ClaimedChangesCase
    {
        const char* name;
        int32 queueCount;
        bool withQueue;
        int32 pointCount;
    };

    void PrintTo (const ClaimedChangesCase& claimed, std::ostream* out) { *out << claimed.name; }
}

class ClaimedParameterChanges : public testing::TestWithParam<ClaimedChangesCase> {};

TEST_P (ClaimedParameterChanges, AreReadNoFurtherThanTheParametersGo)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (processingWithA4At432 (plugin));
    const auto a4 = plugin.a4Parameter();
    ASSERT_TRUE (a4.has_value());

    auto queue = owned (new ClaimingQueue (a4->id, GetParam().pointCount));
    auto changes = owned (new ClaimingChanges (GetParam().queueCount, GetParam().withQueue ? queue.get() : nullptr));

    AudioChannels output (2);
    EXPECT_EQ (plugin.process (testInput(), output, changes), kResultTrue);
    EXPECT_EQ (output, testInput());

    // A block has at most one queue for each parameter the plug-in has.
    EXPECT_LE (changes->queuesAskedFor, plugin.controller()->getParameterCount());
    EXPECT_EQ (queue->pointsAskedFor, 0) << "a queue without points holds no change";
    EXPECT_EQ (savedA4 (plugin.saveState()), 432);
}

INSTANTIATE_TEST_SUITE_P (HostileInput, ClaimedParameterChanges, testing::Values (
    ClaimedChangesCase { "LargestQueueCountAllNull", INT32_MAX, false, 0 },
    ClaimedChangesCase { "LargestQueueCountNoPoints", INT32_MAX, true, 0 },
    ClaimedChangesCase { "MostNegativePointCount", 1, true, INT_MIN },
    ClaimedChangesCase { "MinusOnePoint", 1, true, -1 }),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
TEST (HostileInput, ParameterStringsThroughNullPointersAreRefused)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    const auto a4 = plugin.a4Parameter();
    ASSERT_TRUE (a4.has_value());

    ParamValue value = -1.0;
    EXPECT_EQ (plugin.controller()->getParamStringByValue (a4->id, 0.5, nullptr), kInvalidArgument);
    EXPECT_EQ (plugin.controller()->getParamValueByString (a4->id, nullptr, value), kInvalidArgument);
    EXPECT_EQ (value, -1.0);
}

TEST (HostileInput, AParameterStringIsReadNoFurtherThanItsHundredAndTwentyEightUnits)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    const auto a4 = plugin.a4Parameter();
    ASSERT_TRUE (a4.has_value());

    // Exactly one String128 on the heap, "450" behind leading spaces and no
    // terminator: a read past its end is a fault the sanitizers see.
    const auto text = std::make_unique<TChar[]> (128);
    std::fill_n (text.get(), 125, TChar { ' ' });
    std::copy_n (u"450", 3, text.get() + 125);
    ParamValue value = -1.0;
    EXPECT_EQ (plugin.controller()->getParamValueByString (a4->id, text.get(), value), kResultOk);
    EXPECT_NEAR (value, normalisedA4 (450), 1.0e-6);

    // A terminated string within it reads as ever.
    std::fill_n (text.get(), 128, TChar {});
    std::copy_n (u"433", 3, text.get());
    EXPECT_EQ (plugin.controller()->getParamValueByString (a4->id, text.get(), value), kResultOk);
    EXPECT_NEAR (value, normalisedA4 (433), 1.0e-6);
}
