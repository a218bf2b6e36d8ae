// Processing as a careless or hostile host drives it: a setup or an
// activation whose buffers cannot be had, audio sent after a change of bus
// arrangement without a new activation, parameter flushes that carry bus
// arrays, output buses wider than the arrangement the plug-in accepted,
// blocks longer than the setup announced, and bus counts that claim more
// buses than the host hands over.
// The audio still passes through bit for bit, the analyser still hears every
// sample, and nothing is read or written beyond what was prepared and what
// the host really gave.

#include "FreshProcess.h"
#include "HostileInput.h"
#include "ReaperSession.h"

#include <algorithm>
#include <climits>
#include <malloc.h>
#include <memory>
#include <sys/resource.h>

using namespace host_state;
using namespace hostile_input;

// A failed allocation must come back to the plug-in as a null pointer, as
// it does without the sanitizer, not end the process inside it.
#if defined(__has_feature)
 #if __has_feature(address_sanitizer)
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
 #endif
#endif

namespace
{
    // Runs a call with the address space limited to what the process uses
    // now plus a margin, and lifts the limit again. Large blocks are mapped
    // afresh, where the limit governs them.
    template <typename Call>
    auto withAddressSpaceMargin (long marginBytes, Call&& call)
    {
        mallopt (M_MMAP_THRESHOLD, 64 * 1024);
        rlimit previous {};
        getrlimit (RLIMIT_AS, &previous);
        const rlimit limited { (rlim_t) (addressSpaceBytes() + marginBytes), previous.rlim_max };
        setrlimit (RLIMIT_AS, &limited);
        const auto result = call();
        setrlimit (RLIMIT_AS, &previous);
        return result;
    }

    struct AllocationCase
    {
        const char* name;
        long marginBytes;
    };

    void PrintTo (const AllocationCase& allocation, std::ostream* out) { *out << allocation.name; }
}

//==============================================================================
class FailedSetupAllocation : public testing::TestWithParam<AllocationCase> {};

TEST_P (FailedSetupAllocation, LeavesThePluginAsItWas)
{
    // In a process of its own: one that earlier tests have used holds freed
    // memory from which the buffers could be had despite the limit.
    const auto marginBytes = GetParam().marginBytes;

    expectPassesInFreshProcess ([marginBytes]() -> std::string
    {
        VelkorinInstance plugin;
        if (! plugin.isReady() || plugin.startProcessing (48000.0, 512) != kResultOk)
            return "processing did not start\n";

        plugin.stopProcessing();

        // A mebisample in stereo takes 8 MiB of single and 16 MiB of double
        // precision buffers: with a margin of 6 MiB neither fits, with one
        // of 12 MiB only the first does.
        ProcessSetup huge { kRealtime, kSample32, 1 << 20, 96000.0 };
        const auto answer = withAddressSpaceMargin (marginBytes, [&] { return plugin.processor()->setupProcessing (huge); });
        if (answer != kOutOfMemory)
            return "setupProcessing answered " + std::to_string (answer) + "\n";

        // Activated again without a new setup, it works with the one before.
        std::string failures;
        plugin.component()->setActive (true);
        plugin.processor()->setProcessing (true);
        if (const auto passed = passesAudioThrough (plugin); ! passed)
            failures += std::string (passed.message()) + " with the setup from before the failure\n";
        plugin.processor()->setProcessing (false);
        plugin.component()->setActive (false);

        // A sane setup of another size resizes both precisions' buffers,
        // the one whose allocation failed among them: it must still be the
        // buffer that was in use, not a block already given back.
        if (plugin.startProcessing (48000.0, 1024) != kResultOk)
            return failures + "a sane setup was refused\n";
        if (const auto passed = passesAudioThrough (plugin); ! passed)
            failures += std::string (passed.message()) + " after a sane setup\n";

        return failures;
    }, 60);
}

// When nothing fits, the single precision buffers in use are the ones the
// failure would have left behind, and the very next block reaches them; when
// only they fit, the double precision ones are, and the next setup of
// another size reaches them.
INSTANTIATE_TEST_SUITE_P (HostileInput, FailedSetupAllocation, testing::Values (
    AllocationCase { "NothingFits", 6L << 20 },
    AllocationCase { "OnlyTheSinglePrecisionBuffersFit", 12L << 20 }),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
namespace
{
    int32 channelCount (SpeakerArrangement arrangement)
    {
        return arrangement == SpeakerArr::kMono ? 1 : 2;
    }

    testhost::AudioChannels toneIn (int32 numChannels, int length)
    {
        testhost::AudioChannels channels;
        for (int32 channel = 0; channel < numChannels; ++channel)
            channels.push_back (testSignals::sine (220.0 * (channel + 2), 48000.0, length));
        return channels;
    }

    bool allSentinels (const testhost::AudioChannels& channels)
    {
        return std::all_of (channels.begin(), channels.end(), [] (const auto& channel)
        {
            return std::all_of (channel.begin(), channel.end(), [] (float x) { return x == testhost::HostedPlugin::outputSentinel; });
        });
    }
}

TEST (HostileInput, AFailedActivationLeavesThePluginInactiveAndAsItWas)
{
    expectPassesInFreshProcess ([]() -> std::string
    {
        // Buffers of a mebisample for one channel each way ...
        VelkorinInstance plugin;
        if (! plugin.isReady() || plugin.setArrangements (SpeakerArr::kMono, SpeakerArr::kMono) != kResultTrue
            || plugin.startProcessing (48000.0, 1 << 20) != kResultOk)
            return "processing did not start\n";

        plugin.stopProcessing();

        // ... and then two: activating prepares 8 MiB of single and 16 MiB
        // of double precision buffers, which a margin of 6 MiB cannot hold.
        if (plugin.setArrangements (SpeakerArr::kStereo, SpeakerArr::kStereo) != kResultTrue)
            return "the stereo arrangement was refused\n";

        const auto answer = withAddressSpaceMargin (6L << 20, [&] { return plugin.component()->setActive (true); });
        if (answer != kOutOfMemory)
            return "setActive answered " + std::to_string (answer) + "\n";

        std::string failures;
        const auto input = toneIn (2, 512);
        testhost::AudioChannels output (2);
        if (const auto result = plugin.process (input, output); result != kResultFalse)
            failures += "audio was taken while inactive: " + std::to_string (result) + "\n";
        if (! allSentinels (output))
            failures += "audio was written while inactive\n";

        // With the memory there, the same activation works.
        if (plugin.component()->setActive (true) != kResultOk)
            return failures + "the activation was refused with the memory there\n";
        plugin.processor()->setProcessing (true);
        if (const auto passed = passesAudioThrough (plugin, input); ! passed)
            failures += std::string (passed.message()) + " once activated\n";
        plugin.processor()->setProcessing (false);
        plugin.component()->setActive (false);

        return failures;
    }, 60);
}

//==============================================================================
namespace
{
    struct BusChangeCase
    {
        const char* name;
        SpeakerArrangement before, after;
        int blockLength;
    };

    void PrintTo (const BusChangeCase& change, std::ostream* out) { *out << change.name; }
}

class AudioAfterABusChange : public testing::TestWithParam<BusChangeCase> {};

TEST_P (AudioAfterABusChange, IsRefusedUntilThePluginIsActivatedAgain)
{
    const auto& change = GetParam();
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    ASSERT_EQ (plugin.setArrangements (change.before, change.before), kResultTrue);
    ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);
    ASSERT_TRUE (passesAudioThrough (plugin, toneIn (channelCount (change.before), 512)));
    plugin.stopProcessing();

    // The new arrangement, and audio in it without a new activation: the
    // buffers were prepared for the old one.
    ASSERT_EQ (plugin.setArrangements (change.after, change.after), kResultTrue);
    const auto numChannels = channelCount (change.after);
    testhost::AudioChannels output (numChannels);
    EXPECT_EQ (plugin.process (toneIn (numChannels, change.blockLength), output), kResultFalse);
    EXPECT_TRUE (allSentinels (output)) << "nothing is written";

    // A parameter flush, which carries no audio, still works.
    setA4 (plugin, 450, false);
    EXPECT_EQ (savedA4 (plugin.saveState()), 450);

    // Activated in the new arrangement, the audio passes bit for bit.
    ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);
    EXPECT_TRUE (passesAudioThrough (plugin, toneIn (numChannels, 512)));
}

INSTANTIATE_TEST_SUITE_P (HostileInput, AudioAfterABusChange, testing::Values (
    BusChangeCase { "MonoToStereo", SpeakerArr::kMono, SpeakerArr::kStereo, 512 },
    BusChangeCase { "MonoToStereoInALongerBlock", SpeakerArr::kMono, SpeakerArr::kStereo, 2048 },
    BusChangeCase { "StereoToMono", SpeakerArr::kStereo, SpeakerArr::kMono, 512 },
    BusChangeCase { "StereoAgain", SpeakerArr::kStereo, SpeakerArr::kStereo, 512 }),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
// A call without samples flushes parameters, whatever buses it carries: a
// host may send buses of no channels, with or without channel pointers, to
// flush while the plug-in is not processed. The change is applied, and no
// sample of the host's buffers is read or written.
namespace
{
    enum class FlushMoment
    {
        beforeTheFirstActivation,
        afterDeactivation,
        whileProcessing
    };

    struct FlushCase
    {
        const char* name;
        FlushMoment moment;
        int32 numChannels;
        bool channelPointers;
    };

    void PrintTo (const FlushCase& flush, std::ostream* out) { *out << flush.name; }

    // One input and one output bus, each over buffers of sentinels that a
    // flush must leave as they are.
    struct FlushBuses
    {
        FlushBuses (int32 numChannels, bool channelPointers)
        {
            input.numChannels = output.numChannels = numChannels;
            if (channelPointers)
            {
                input.channelBuffers32 = inputPointers;
                output.channelBuffers32 = outputPointers;
            }
        }

        testhost::AudioChannels inputSamples { 2, std::vector<float> (512, testhost::HostedPlugin::outputSentinel) };
        testhost::AudioChannels outputSamples = inputSamples;
        float* inputPointers[2] = { inputSamples[0].data(), inputSamples[1].data() };
        float* outputPointers[2] = { outputSamples[0].data(), outputSamples[1].data() };
        AudioBusBuffers input {}, output {};
    };
}

class ParameterFlushWithBuses : public testing::TestWithParam<FlushCase> {};

TEST_P (ParameterFlushWithBuses, AppliesItsChangesAndTouchesNoAudio)
{
    const auto& flush = GetParam();
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());

    if (flush.moment != FlushMoment::beforeTheFirstActivation)
        ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);
    if (flush.moment == FlushMoment::afterDeactivation)
        plugin.stopProcessing();

    const auto a4 = plugin.a4Parameter();
    ASSERT_TRUE (a4.has_value());
    auto changes = owned (new testhost::ParameterChanges());
    changes->set (a4->id, normalisedA4 (450));

    FlushBuses buses (flush.numChannels, flush.channelPointers);
    ProcessData data {};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = 0;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &buses.input;
    data.outputs = &buses.output;
    data.inputParameterChanges = changes;

    EXPECT_EQ (plugin.processor()->process (data), kResultTrue);
    EXPECT_EQ (savedA4 (plugin.saveState()), 450);
    EXPECT_TRUE (allSentinels (buses.inputSamples) && allSentinels (buses.outputSamples)) << "nothing is written";

    // Processing (again) afterwards passes the audio bit for bit.
    if (flush.moment != FlushMoment::whileProcessing)
        ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);
    expectPassesAudioThrough (plugin);
}

INSTANTIATE_TEST_SUITE_P (HostileInput, ParameterFlushWithBuses, testing::Values (
    FlushCase { "AfterDeactivation", FlushMoment::afterDeactivation, 0, false },
    FlushCase { "AfterDeactivationWithChannelPointers", FlushMoment::afterDeactivation, 0, true },
    FlushCase { "BeforeTheFirstActivation", FlushMoment::beforeTheFirstActivation, 0, false },
    FlushCase { "BeforeTheFirstActivationWithChannelPointers", FlushMoment::beforeTheFirstActivation, 0, true },
    // A flush while processing already worked; this row keeps it so.
    FlushCase { "WhileProcessingWithStereoBuses", FlushMoment::whileProcessing, 2, true },
    FlushCase { "AfterDeactivationWithStereoBuses", FlushMoment::afterDeactivation, 2, true }),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
// Ardour 7 on a mono track with strict I/O: after stereo in and out, it asks
// for stereo in and mono out, which the plug-in refuses, and then keeps
// passing two channels each way, in place. The plug-in's one channel goes to
// the first output channel and the second is cleared: the track is heard.
namespace
{
    constexpr int guardSamples = 64;

    // A host channel with guard samples after the part the plug-in is given.
    std::vector<float> channelWithGuard (const std::vector<float>& samples)
    {
        auto channel = samples;
        channel.resize (samples.size() + guardSamples, testhost::HostedPlugin::outputSentinel);
        return channel;
    }

    bool guardIsIntact (const std::vector<float>& channel)
    {
        return std::all_of (channel.end() - guardSamples, channel.end(), [] (float x) { return x == testhost::HostedPlugin::outputSentinel; });
    }
}

TEST (HostileInput, AMonoTrackKeepingTwoChannelsAfterARefusedArrangementPassesAudioThrough)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    ASSERT_EQ (plugin.setArrangements (SpeakerArr::kStereo, SpeakerArr::kStereo), kResultTrue);
    ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);
    plugin.stopProcessing();
    ASSERT_EQ (plugin.setArrangements (SpeakerArr::kStereo, SpeakerArr::kMono), kResultFalse);
    ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);

    const auto tone = testSignals::sine (440.0, 48000.0, 4 * 512);

    for (size_t start = 0; start < tone.size(); start += 512)
    {
        const std::vector<float> block (tone.begin() + (std::ptrdiff_t) start, tone.begin() + (std::ptrdiff_t) start + 512);
        auto first = channelWithGuard (block);
        auto silence = channelWithGuard (std::vector<float> (512, 0.0f));
        auto second = channelWithGuard (std::vector<float> (512, testhost::HostedPlugin::outputSentinel));
        float* inputs[] = { first.data(), silence.data() };
        float* outputs[] = { first.data(), second.data() };

        AudioBusBuffers inputBus {}, outputBus {};
        inputBus.numChannels = outputBus.numChannels = 2;
        inputBus.channelBuffers32 = inputs;
        outputBus.channelBuffers32 = outputs;

        ProcessData data {};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = 512;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;

        ASSERT_EQ (plugin.processor()->process (data), kResultTrue);
        EXPECT_TRUE (std::equal (block.begin(), block.end(), first.begin())) << "out 1 is the input, bit for bit, in block " << start / 512;
        EXPECT_TRUE (std::all_of (second.begin(), second.end() - guardSamples, [] (float x) { return x == 0.0f; })) << "out 2 is cleared";
        EXPECT_TRUE (guardIsIntact (first) && guardIsIntact (silence) && guardIsIntact (second)) << "nothing is written past the host's buffers";
    }
}

//==============================================================================
namespace
{
    struct LongBlockCase
    {
        const char* name;
        int32 announcedBlockSize;
        int blockLength;
        bool longEnoughForAReading;
    };

    void PrintTo (const LongBlockCase& block, std::ostream* out) { *out << block.name; }

    // Two tones one after the other, so that a reading depends on the
    // second half of the block as much as on the first.
    testhost::AudioChannels twoTones (int length)
    {
        auto channel = testSignals::sine (220.0, 48000.0, length / 2);
        const auto second = testSignals::sine (330.0, 48000.0, length - length / 2);
        channel.insert (channel.end(), second.begin(), second.end());
        return { channel, channel };
    }

    testhost::AudioChannels slice (const testhost::AudioChannels& channels, size_t start, size_t length)
    {
        testhost::AudioChannels part;
        for (const auto& channel : channels)
            part.emplace_back (channel.begin() + (std::ptrdiff_t) start, channel.begin() + (std::ptrdiff_t) (start + length));
        return part;
    }

    std::vector<unsigned int> paintedReading (ReaperSession& session)
    {
        StandInBitmap bitmap ({ 200, 40 });
        EXPECT_EQ (session.paint (bitmap), 1);
        return bitmap.memory;
    }
}

class LongerBlockThanAnnounced : public testing::TestWithParam<LongBlockCase> {};

TEST_P (LongerBlockThanAnnounced, PassesThroughAndIsHeardWhole)
{
    const auto& block = GetParam();
    const auto input = twoTones (block.blockLength);

    // One instance gets the audio in one call ...
    ReaperSession inOneCall (true);
    ASSERT_TRUE (inOneCall.isReady());
    ASSERT_EQ (inOneCall.hosted().startProcessing (48000.0, block.announcedBlockSize), kResultOk);
    testhost::AudioChannels output (2);
    ASSERT_EQ (inOneCall.hosted().process (input, output), kResultTrue);
    EXPECT_TRUE (output == input) << "bit for bit";

    // ... another in blocks of the size announced, as a careful host sends it.
    ReaperSession inBlocks (true);
    ASSERT_TRUE (inBlocks.isReady());
    ASSERT_EQ (inBlocks.hosted().startProcessing (48000.0, block.announcedBlockSize), kResultOk);
    for (size_t start = 0; start < (size_t) block.blockLength; start += (size_t) block.announcedBlockSize)
    {
        const auto length = std::min ((size_t) block.announcedBlockSize, (size_t) block.blockLength - start);
        testhost::AudioChannels blockOutput (2);
        ASSERT_EQ (inBlocks.hosted().process (slice (input, start, length), blockOutput), kResultTrue);
    }

    // The analyser of each heard the same samples in the same order.
    const auto reading = paintedReading (inOneCall);
    EXPECT_TRUE (reading == paintedReading (inBlocks)) << "the two readings differ";

    if (block.longEnoughForAReading)
    {
        ReaperSession silent (true);
        ASSERT_TRUE (silent.isReady());
        EXPECT_FALSE (reading == paintedReading (silent)) << "no reading came of the block";
    }
}

INSTANTIATE_TEST_SUITE_P (HostileInput, LongerBlockThanAnnounced, testing::Values (
    LongBlockCase { "OneSampleOver", 512, 513, false },
    LongBlockCase { "TwoBlocksAndOneSample", 512, 1025, false },
    LongBlockCase { "OneSecond", 512, 48000, true },
    LongBlockCase { "AMebisample", 512, 1 << 20, true },
    LongBlockCase { "OddAnnouncedSize", 441, 48000, true },
    LongBlockCase { "OneSampleAtATime", 1, 4800, false }),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
namespace
{
    struct ClaimedBusesCase
    {
        const char* name;
        int32 numInputs;
        int32 numOutputs;
    };

    void PrintTo (const ClaimedBusesCase& claimed, std::ostream* out) { *out << claimed.name; }
}

class ClaimedBusCount : public testing::TestWithParam<ClaimedBusesCase> {};

TEST_P (ClaimedBusCount, IsReadNoFurtherThanThePluginsOwnBuses)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);

    auto input = testInput();
    testhost::AudioChannels output (2, std::vector<float> (input[0].size(), testhost::HostedPlugin::outputSentinel));
    float* inputPointers[] = { input[0].data(), input[1].data() };
    float* outputPointers[] = { output[0].data(), output[1].data() };

    // One bus each way, alone on the heap: a read of any further bus is a
    // fault the sanitizer reports.
    auto inputBus = std::make_unique<AudioBusBuffers[]> (1);
    auto outputBus = std::make_unique<AudioBusBuffers[]> (1);
    inputBus[0].numChannels = outputBus[0].numChannels = 2;
    inputBus[0].channelBuffers32 = inputPointers;
    outputBus[0].channelBuffers32 = outputPointers;

    ProcessData data {};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = (int32) input[0].size();
    data.numInputs = GetParam().numInputs;
    data.numOutputs = GetParam().numOutputs;
    data.inputs = inputBus.get();
    data.outputs = outputBus.get();

    EXPECT_EQ (plugin.processor()->process (data), kResultTrue);
    EXPECT_EQ (output, testInput()) << "the plug-in's own buses pass the audio bit for bit";
}

INSTANTIATE_TEST_SUITE_P (HostileInput, ClaimedBusCount, testing::Values (
    ClaimedBusesCase { "AThousandInputBuses", 1000, 1 },
    ClaimedBusesCase { "AThousandOutputBuses", 1, 1000 },
    ClaimedBusesCase { "LargestCounts", INT32_MAX, INT32_MAX }),
    [] (const auto& test) { return std::string (test.param.name); });
