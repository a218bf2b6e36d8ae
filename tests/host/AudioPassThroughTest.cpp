/*
 * Runs the plug-in as a host would, for each pairing of 44.1, 48 and 96 kHz with mono or stereo,
 * and demands that every output block equal its input block bit for bit. SetUp sets both buses to
 * the layout and starts processing. The tests then feed blocks of every listed length, blocks
 * salted with NaN, infinities, extremes and denormals, and blocks with the bypass switched on and
 * then off.
 */
#include "VelkorinHost.h"

#include "ParameterChanges.h"

#include "pluginterfaces/vst/vstspeaker.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::AudioChannels;

namespace
{
    // The longest of the block lengths below, given to startProcessing as the largest block a host
    // will send.
    constexpr int32 maxBlockSize = 4096;

    // Block lengths a host may use, odd ones and a single sample included.
    constexpr int blockSizes[] = { 1, 2, 3, 17, 64, 127, 256, 441, 512, 1000, 1023, 4096 };

    // A sung-like tone with noise, so that the analyser has pitch to work on
    // while the audio passes.
    AudioChannels makeSignal (int numChannels, int numSamples, double sampleRate, std::mt19937& random)
    {
        // Channel c holds a sine at 220 times (c + 1) Hz, so stereo carries 220 and 440 Hz. The
        // amplitude is 0.8 plus noise of up to 0.1, so samples stay within 0.9.
        std::uniform_real_distribution<float> noise (-0.1f, 0.1f);
        AudioChannels channels (static_cast<size_t> (numChannels), std::vector<float> (static_cast<size_t> (numSamples)));

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                channels[c][i] = 0.8f * static_cast<float> (std::sin (2.0 * M_PI * 220.0 * (c + 1) * i / sampleRate)) + noise (random);

        return channels;
    }

    ::testing::AssertionResult sameBits (const AudioChannels& expected, const AudioChannels& actual)
    {
        if (expected.size() != actual.size())
            return ::testing::AssertionFailure() << actual.size() << " channels instead of " << expected.size();

        for (size_t c = 0; c < expected.size(); ++c)
        {
            if (expected[c].size() != actual[c].size())
                return ::testing::AssertionFailure() << "channel " << c << " has the wrong length";

            // Compares bytes rather than values, so a NaN matches an identical NaN and -0.0 does
            // not match 0.0.
            for (size_t i = 0; i < expected[c].size(); ++i)
                if (std::memcmp (&expected[c][i], &actual[c][i], sizeof (float)) != 0)
                    return ::testing::AssertionFailure() << "channel " << c << " sample " << i << ": "
                                                         << actual[c][i] << " instead of " << expected[c][i];
        }

        return ::testing::AssertionSuccess();
    }

    SpeakerArrangement arrangementFor (int numChannels)
    {
        // Any count but one gives stereo.
        return numChannels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    }

    struct Layout
    {
        double sampleRate;
        int numChannels;
    };

    void PrintTo (const Layout& layout, std::ostream* out)
    {
        *out << layout.sampleRate << " Hz, " << layout.numChannels << " channels";
    }

    std::string layoutName (const testing::TestParamInfo<Layout>& info)
    {
        // The rate is cut to a whole number, so 44100 Hz mono names the test 44100Mono.
        return std::to_string (static_cast<int> (info.param.sampleRate)) + (info.param.numChannels == 1 ? "Mono" : "Stereo");
    }
}

class PassThrough : public testing::TestWithParam<Layout>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (plugin.isReady());
        ASSERT_EQ (plugin.setArrangements (arrangementFor (GetParam().numChannels), arrangementFor (GetParam().numChannels)), kResultTrue);
        ASSERT_EQ (plugin.startProcessing (GetParam().sampleRate, maxBlockSize), kResultOk);
    }

    // Runs every block length in turn and checks each output block.
    void expectBlocksPassUnchanged (IParameterChanges* firstBlockChanges = nullptr)
    {
        // A fixed seed gives the same signal on every run, so a failure repeats.
        std::mt19937 random (1234);

        for (const int blockSize : blockSizes)
        {
            SCOPED_TRACE (blockSize);
            const auto input = makeSignal (GetParam().numChannels, blockSize, GetParam().sampleRate, random);
            AudioChannels output (input.size());

            ASSERT_EQ (plugin.process (input, output, firstBlockChanges), kResultTrue);
            EXPECT_TRUE (sameBits (input, output));
            // Parameter changes go with the first block only; every later block carries none.
            firstBlockChanges = nullptr;
        }
    }

    VelkorinInstance plugin;
};

TEST_P (PassThrough, BlocksOfEveryLengthLeaveTheAudioBitForBit)
{
    expectBlocksPassUnchanged();
}

TEST_P (PassThrough, NonFiniteAndHugeSamplesPassUnchanged)
{
    const float specialValues[] = {
        std::numeric_limits<float>::quiet_NaN(),
        -std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::max(),
        -std::numeric_limits<float>::max(),
        1.0e30f,
        -1.0e9f,
        250.0f,
        std::numeric_limits<float>::denorm_min(),
        -0.0f,
    };

    // Long enough for several analyses to run on the values.
    const int numSamples = 3000;
    std::mt19937 random (99);
    auto input = makeSignal (GetParam().numChannels, numSamples, GetParam().sampleRate, random);
    // Every third sample is replaced, cycling through the values and shifted by one per channel.
    // For example, sample 0 is NaN on the first channel and -NaN on the second, and sample 33 is
    // back to NaN on the first.
    for (size_t c = 0; c < input.size(); ++c)
        for (size_t i = 0; i < input[c].size(); i += 3)
            input[c][i] = specialValues[(i / 3 + c) % std::size (specialValues)];

    // The same salted block is processed eight times in a row.
    for (int block = 0; block < 8; ++block)
    {
        SCOPED_TRACE (block);
        AudioChannels output (input.size());
        ASSERT_EQ (plugin.process (input, output), kResultTrue);
        EXPECT_TRUE (sameBits (input, output));
    }

    // Whole blocks of nothing but NaN, then ordinary audio again.
    AudioChannels allNaN (input.size(), std::vector<float> (2048, std::numeric_limits<float>::quiet_NaN()));
    AudioChannels output (input.size());
    // A 2048-sample block of NaN, within the maximum of 4096. The full run of ordinary blocks that
    // follows checks that audio still passes unchanged afterwards.
    ASSERT_EQ (plugin.process (allNaN, output), kResultTrue);
    EXPECT_TRUE (sameBits (allNaN, output));

    expectBlocksPassUnchanged();
}

TEST_P (PassThrough, BypassedAudioStillPassesBitForBit)
{
    const auto bypass = plugin.bypassParameter();
    ASSERT_TRUE (bypass.has_value());

    auto changes = owned (new testhost::ParameterChanges());
    // The bypass is set to 1 in the first block only; the later blocks send no change, so it stays
    // on until the release below.
    changes->set (bypass->id, 1.0);
    expectBlocksPassUnchanged (changes);

    // And once the bypass ends again.
    auto release = owned (new testhost::ParameterChanges());
    release->set (bypass->id, 0.0);
    expectBlocksPassUnchanged (release);
}

// Three rates times two channel counts give six layouts, each running all three tests.
INSTANTIATE_TEST_SUITE_P (Audio, PassThrough, testing::Values (
    Layout { 44100.0, 1 }, Layout { 44100.0, 2 },
    Layout { 48000.0, 1 }, Layout { 48000.0, 2 },
    Layout { 96000.0, 1 }, Layout { 96000.0, 2 }),
    layoutName);
