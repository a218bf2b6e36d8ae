/*
 * Checks what the plug-in's component and processor report to a host: one stereo main bus each way
 * and no event buses, which bus arrangements it accepts, 32-bit samples only, no latency or tail,
 * and a controller class id that the module's factory lists. Each test loads its own instance.
 */
#include "VelkorinHost.h"

#include "pluginterfaces/vst/vstspeaker.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

TEST (Component, HasOneStereoInputAndOneStereoOutputBus)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    auto* component = plugin.component();

    EXPECT_EQ (component->getBusCount (kAudio, kInput), 1);
    EXPECT_EQ (component->getBusCount (kAudio, kOutput), 1);
    EXPECT_EQ (component->getBusCount (kEvent, kInput), 0);
    EXPECT_EQ (component->getBusCount (kEvent, kOutput), 0);

    // Both directions are checked alike: named Input and Output, two channels, a main bus active
    // by default, and a stereo arrangement before any has been set.
    for (const auto& [direction, name] : { std::pair { kInput, "Input" }, std::pair { kOutput, "Output" } })
    {
        SCOPED_TRACE (name);
        BusInfo info {};
        ASSERT_EQ (component->getBusInfo (kAudio, direction, 0, info), kResultOk);
        EXPECT_EQ (toUtf8 (info.name), name);
        EXPECT_EQ (info.channelCount, 2);
        EXPECT_EQ (info.busType, kMain);
        EXPECT_NE (info.flags & BusInfo::kDefaultActive, 0u);

        SpeakerArrangement arrangement = 0;
        ASSERT_EQ (plugin.processor()->getBusArrangement (direction, 0, arrangement), kResultOk);
        EXPECT_EQ (arrangement, SpeakerArr::kStereo);
    }
}

// name labels the case when printed and, through the lambda of the instantiation, names the test.
struct ArrangementCase
{
    const char* name;
    SpeakerArrangement input, output;
    tresult expected;
};

void PrintTo (const ArrangementCase& arrangementCase, std::ostream* out) { *out << arrangementCase.name; }

class BusArrangements : public testing::TestWithParam<ArrangementCase> {};

TEST_P (BusArrangements, AreAcceptedOnlyWhenMonoOrStereoOnBothSides)
{
    const auto& arrangementCase = GetParam();
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());

    EXPECT_EQ (plugin.setArrangements (arrangementCase.input, arrangementCase.output), arrangementCase.expected);

    // A refused arrangement is only checked for its result; what the buses hold afterwards is not
    // tested.
    if (arrangementCase.expected == kResultTrue)
    {
        // An accepted arrangement is the one the buses now have.
        SpeakerArrangement input = 0, output = 0;
        ASSERT_EQ (plugin.processor()->getBusArrangement (kInput, 0, input), kResultOk);
        ASSERT_EQ (plugin.processor()->getBusArrangement (kOutput, 0, output), kResultOk);
        EXPECT_EQ (input, arrangementCase.input);
        EXPECT_EQ (output, arrangementCase.output);
    }
}

// Only matching mono or stereo pairs are expected to be accepted; mixed pairs and surround layouts
// are refused.
INSTANTIATE_TEST_SUITE_P (Component, BusArrangements, testing::Values (
    ArrangementCase { "MonoToMono", SpeakerArr::kMono, SpeakerArr::kMono, kResultTrue },
    ArrangementCase { "StereoToStereo", SpeakerArr::kStereo, SpeakerArr::kStereo, kResultTrue },
    ArrangementCase { "MonoToStereo", SpeakerArr::kMono, SpeakerArr::kStereo, kResultFalse },
    ArrangementCase { "StereoToMono", SpeakerArr::kStereo, SpeakerArr::kMono, kResultFalse },
    ArrangementCase { "FivePointOne", SpeakerArr::k51, SpeakerArr::k51, kResultFalse },
    ArrangementCase { "TwoSurroundChannels", SpeakerArr::kStereoSurround, SpeakerArr::kStereoSurround, kResultFalse }),
    [] (const auto& test) { return std::string (test.param.name); });

TEST (Component, ProcessesSinglePrecisionOnly)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());

    EXPECT_EQ (plugin.processor()->canProcessSampleSize (kSample32), kResultTrue);
    EXPECT_EQ (plugin.processor()->canProcessSampleSize (kSample64), kResultFalse);

    // A 64-bit setup at 512 samples and 48 kHz; any result but kResultOk passes.
    ProcessSetup doublePrecision { kRealtime, kSample64, 512, 48000.0 };
    EXPECT_NE (plugin.processor()->setupProcessing (doublePrecision), kResultOk);
}

TEST (Component, ReportsNoLatencyAndNoTail)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    // Latency and tail are read once processing has started at 48 kHz with blocks of 512.
    ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);

    EXPECT_EQ (plugin.processor()->getLatencySamples(), 0u);
    EXPECT_EQ (plugin.processor()->getTailSamples(), kNoTail);
}

TEST (Component, NamesTheControllerClassOfTheFactory)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());

    TUID controllerClass {};
    ASSERT_EQ (plugin.component()->getControllerClassId (controllerClass), kResultOk);
    // The id the component names must equal the class the factory lists under the controller
    // category, compared as FUIDs.
    const auto factoryController = velkorinModule().findClass (kVstComponentControllerClass);
    ASSERT_TRUE (factoryController.has_value());
    EXPECT_EQ (FUID::fromTUID (controllerClass), *factoryController);
}
