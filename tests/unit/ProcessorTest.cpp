/*
 * Tests VelkorinAudioProcessor end to end: its defaults, its fixed answers to the host, how
 * prepareToPlay resets the analysis and rejects unusable rates, how processBlock mixes and
 * sanitises samples for the analyser without touching the audio, its bus layouts, bypass, and its
 * saved state. The helpers build layouts and buffers and run blocks with an empty MIDI buffer.
 * ringAfter feeds chosen samples to a separate analyser, so comparing full-rate rings shows
 * exactly which values the processor handed over. The state tests read and build the block byte by
 * byte: a four-byte magic, a four-byte little-endian text length, the UTF-8 XML text and a zero
 * byte.
 */
#include "TestSignals.h"
#include "VelkorinAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>

#if defined (__SSE__) || defined (_M_X64)
 #include <xmmintrin.h>
#endif

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;

    // Builds a layout with exactly one input bus and one output bus. Tests use it to switch a
    // processor to mono or to query checkBusesLayoutSupported.
    Layout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        Layout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    }

    // Makes one channel per vector and takes the length from the first one. The list must not be
    // empty, and every vector must hold at least that many samples.
    juce::AudioBuffer<float> bufferOf (std::initializer_list<std::vector<float>> channels)
    {
        const auto length = (int) channels.begin()->size();
        juce::AudioBuffer<float> buffer ((int) channels.size(), length);
        int ch = 0;
        for (const auto& channel : channels)
            buffer.copyFrom (ch++, 0, channel.data(), length);
        return buffer;
    }

    // Runs one block with an empty MIDI buffer, for tests that do not look at MIDI.
    void process (VelkorinAudioProcessor& processor, juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    // The analyser's full-rate ring after a reference analyser got exactly
    // these samples: equal rings mean the processor handed over these values.
    std::vector<float> ringAfter (const std::vector<float>& samples)
    {
        // The reference runs at 48 kHz, the rate a fresh processor starts at. Rings only compare
        // equal if the processor under test also runs at that rate, so that its decimation and
        // filters match.
        auto reference = std::make_unique<PitchAnalyser>();
        reference->prepare (48000.0);
        for (float x : samples)
            reference->pushSample (x);
        // Returns the whole ring, so any difference in position or filtered value makes the
        // comparison fail.
        return reference->fullRateRing;
    }

    // Counts value-change and gesture callbacks from construction until destruction. The
    // destructor unregisters the listener, so the recorder must not outlive its parameter.
    struct ParameterRecorder : juce::AudioProcessorParameter::Listener
    {
        explicit ParameterRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~ParameterRecorder() override { parameter.removeListener (this); }
        void parameterValueChanged (int, float) override { ++valueChanges; }
        void parameterGestureChanged (int, bool) override { ++gestures; }

        juce::AudioProcessorParameter& parameter;
        int valueChanges = 0;
        int gestures = 0;
    };

    // Writes the lowest byte first, so 71 becomes 0x47, 0, 0, 0. The block must hold at least
    // offset + 4 bytes.
    void writeLittleEndian (juce::MemoryBlock& block, size_t offset, std::uint32_t value)
    {
        for (size_t i = 0; i < 4; ++i)
            block[offset + i] = (char) ((value >> (8 * i)) & 0xff);
    }

    juce::MemoryBlock stateOf (VelkorinAudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Builds a state block around any text. The length is the UTF-8 byte count, so a two-byte
    // character counts twice. There is no XML declaration, so the tests can check which markup the
    // restore accepts.
    juce::MemoryBlock blockWithXml (const juce::String& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out << text;
        out.writeByte (0);
        return block;
    }
}

TEST (Processor, FreshProcessorIsPreparedFor48kHzWithNothingPublished)
{
    VelkorinAudioProcessor processor;
    EXPECT_EQ (processor.analyser.frequency.load(), 0.0f);
    EXPECT_EQ (processor.analyser.stability.load(), 0.0f);
    // Hop length is 128 times the decimation over the rate; 48 kHz uses decimation 4, giving 512 /
    // 48000, about 10.7 ms.
    EXPECT_EQ (processor.analyser.secondsPerHop.load(), 512.0 / 48000.0);
    EXPECT_EQ (processor.analyser.historyCount.load(), 0u);
    EXPECT_EQ (processor.a4Parameter->get(), 440);
    EXPECT_EQ (processor.analyser.fullRateRing.size(), 8192u);
}

TEST (Processor, TrivialAnswers)
{
    VelkorinAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "VELKORIN");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

    // The processor exposes a single parameter, so the state block only has to carry a4.
    ASSERT_EQ (processor.getParameters().size(), 1);
    auto* a4 = processor.a4Parameter;
    EXPECT_EQ (a4->getParameterID(), "a4");
    EXPECT_EQ (a4->getName (100), "A4 (Hz)");
    EXPECT_EQ (a4->getRange().getStart(), 415);
    EXPECT_EQ (a4->getRange().getEnd(), 466);
    // 52 steps covers each whole number from 415 to 466 inclusive.
    EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (a4)->getNumSteps(), 52);
    EXPECT_TRUE (a4->isAutomatable());
    EXPECT_EQ (a4->getLabel(), juce::String());

    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST (Processor, PrepareToPlayResetsTheReadingButKeepsTheHistory)
{
    VelkorinAudioProcessor processor;
    auto buffer = bufferOf ({ testSignals::sine (440.0, 48000.0, 48000), testSignals::sine (440.0, 48000.0, 48000) });
    process (processor, buffer);

    auto& a = processor.analyser;
    const auto count = a.historyCount.load();
    const float newest = a.frequencyHistory[(count - 1) & 1023].load();
    ASSERT_GT (a.frequency.load(), 0.0f);

    // 44.1 kHz also uses decimation 4, so the hop becomes 512 / 44100. The reading is cleared, but
    // the history count and the newest entry must survive.
    processor.prepareToPlay (44100.0, 123);
    EXPECT_EQ (a.secondsPerHop.load(), 512.0 / 44100.0);
    EXPECT_EQ (a.frequency.load(), 0.0f);
    EXPECT_EQ (a.stability.load(), 0.0f);
    EXPECT_EQ (a.centsCount, 0);
    EXPECT_EQ (a.historyCount.load(), count);
    EXPECT_EQ (a.frequencyHistory[(count - 1) & 1023].load(), newest);
}

// A rate no working host gives leaves the analyser idle: the reading is
// cleared, the history and its spacing stay as they were, and nothing is
// analysed until a usable rate comes; the audio is never touched.
TEST (Processor, UnusableSampleRatesLeaveTheAnalyserIdle)
{
    // The values probe both sides of the usable range (7999 just below 8000, 768001 just above
    // 768000), plus zero, negative, huge and non-finite rates, including NaN.
    const double unusable[] = { 0.0, 1.0, -48000.0, 7999.0, 768001.0, 1.0e9, 2.0e10, 1.0e11,
                                std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN() };

    for (const auto rate : unusable)
    {
        VelkorinAudioProcessor processor;
        auto& a = processor.analyser;
        auto tone = bufferOf ({ testSignals::sine (440.0, 48000.0, 48000) });
        process (processor, tone);
        const auto count = a.historyCount.load();
        const float newest = a.frequencyHistory[(count - 1) & 1023].load();
        ASSERT_GT (a.frequency.load(), 0.0f);

        // After an unusable rate, secondsPerHop keeps its 48 kHz value, while frequency and
        // stability are cleared.
        processor.prepareToPlay (rate, 512);
        EXPECT_EQ (a.frequency.load(), 0.0f) << rate;
        EXPECT_EQ (a.stability.load(), 0.0f) << rate;
        EXPECT_EQ (a.secondsPerHop.load(), 512.0 / 48000.0) << rate;

        const auto untouched = bufferOf ({ testSignals::sine (440.0, 48000.0, 48000) });
        auto buffer = untouched;
        process (processor, buffer);
        // Byte-wise comparison: the audio must pass through unchanged even while the analyser is
        // idle.
        EXPECT_EQ (std::memcmp (buffer.getReadPointer (0), untouched.getReadPointer (0), 48000 * sizeof (float)), 0);
        EXPECT_EQ (a.historyCount.load(), count) << rate;
        EXPECT_EQ (a.frequencyHistory[(count - 1) & 1023].load(), newest) << rate;
        EXPECT_EQ (a.frequency.load(), 0.0f) << rate;

        // A usable rate brings the analysis back.
        processor.prepareToPlay (48000.0, 512);
        process (processor, buffer);
        EXPECT_GT (a.historyCount.load(), count) << rate;
        EXPECT_NEAR (a.frequency.load(), 440.0f, 0.5f) << rate;
    }
}

// The lowest and highest rates the analyser takes, and their hop rhythm.
TEST (Processor, RatesAtTheEdgesOfTheUsableRangeAreAnalysed)
{
    // The two edge rates: 8000 Hz runs undecimated, and 768000 Hz uses decimation 64. That gives
    // hops of 128 / 8000 = 16 ms and 8192 / 768000, about 10.7 ms.
    for (const auto [rate, decimation] : { std::pair { 8000.0, 1 }, std::pair { 768000.0, 64 } })
    {
        VelkorinAudioProcessor processor;
        processor.prepareToPlay (rate, 512);
        EXPECT_EQ (processor.analyser.decimation, decimation);
        EXPECT_EQ (processor.analyser.secondsPerHop.load(), 128.0 * decimation / rate);

        auto tone = bufferOf ({ testSignals::sine (440.0, rate, (int) rate) });
        process (processor, tone);
        EXPECT_NEAR (processor.analyser.frequency.load(), 440.0f, 0.5f) << rate;
    }
}

TEST (Processor, PrepareToPlayStartsTheAnalysisAsIfNew)
{
    // A processor that held a smoothed pitch, with its filters ringing from a
    // loud tone cut short, behaves bit for bit like a new one once prepared,
    // and publishes the next note from its first analysis on.
    struct Case { double previousRate, rate; };
    // One case prepares again at the same rate; the other changes rate, so leftover state from the
    // old decimation would also show.
    const Case cases[] = { { 48000.0, 48000.0 }, { 96000.0, 44100.0 } };

    for (const auto& c : cases)
    {
        VelkorinAudioProcessor used, fresh;
        used.prepareToPlay (c.previousRate, 512);
        auto earlier = bufferOf ({ testSignals::sine (97.0, c.previousRate, 30011, 40.0) });
        process (used, earlier);
        // These preconditions make the test meaningful: a full median window and a non-zero filter
        // state that prepareToPlay must clear.
        ASSERT_EQ (used.analyser.recentCount, 3);
        ASSERT_NE (used.analyser.lowPass2.z1, 0.0);

        used.prepareToPlay (c.rate, 512);
        fresh.prepareToPlay (c.rate, 512);
        // The used processor keeps its old history, so its new entries start at slot countBefore &
        // 1023, while the fresh one starts at slot 0.
        const auto countBefore = used.analyser.historyCount.load();

        auto note = bufferOf ({ testSignals::sine (440.0, c.rate, (int) (0.3 * c.rate)) });
        auto sameNote = note;
        process (used, note);
        process (fresh, sameNote);

        const auto hops = fresh.analyser.historyCount.load();
        ASSERT_EQ (used.analyser.historyCount.load() - countBefore, hops) << c.rate;
        EXPECT_NEAR (fresh.analyser.frequencyHistory[0].load(), 440.0f, 0.5f) << "the first hop publishes the note";
        for (std::uint32_t hop = 0; hop < hops; ++hop)
        {
            const auto slot = (countBefore + hop) & 1023u;
            EXPECT_EQ (used.analyser.frequencyHistory[slot].load(), fresh.analyser.frequencyHistory[hop].load()) << "hop " << hop;
            EXPECT_EQ (used.analyser.stabilityHistory[slot].load(), fresh.analyser.stabilityHistory[hop].load()) << "hop " << hop;
        }
        // Equal rings show that the filters and write position were reset, not just the reading.
        EXPECT_EQ (used.analyser.fullRateRing, fresh.analyser.fullRateRing) << c.rate;
    }
}

TEST (Processor, ProcessBlockFlushesDenormalsToZero)
{
    // The filters turn a subnormal input into subnormal floats in the
    // full-rate ring, unless denormals are treated as zero (on the way in)
    // or flushed to zero (on the way out).
    const std::vector<float> subnormal (64, 1.0e-39f);
    // 1e-39 lies below the smallest normal float, about 1.18e-38, so it is subnormal.
    ASSERT_EQ (std::fpclassify (subnormal[0]), FP_SUBNORMAL);
    const auto unflushed = ringAfter (subnormal);
    // If the reference ring were all zeros anyway, the all-zero check below would prove nothing.
    ASSERT_NE (std::count (unflushed.begin(), unflushed.end(), 0.0f), (std::ptrdiff_t) unflushed.size())
        << "outside processBlock this thread keeps subnormals";

    VelkorinAudioProcessor processor;
    ASSERT_TRUE (processor.setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    auto buffer = bufferOf ({ subnormal });
    process (processor, buffer);

    // All 64 samples were pushed, so the zeros come from flushing, not from skipped input.
    EXPECT_EQ (processor.analyser.fullRateWritePos, 64);
    const auto& ring = processor.analyser.fullRateRing;
    EXPECT_EQ (std::count (ring.begin(), ring.end(), 0.0f), (std::ptrdiff_t) ring.size());
}

TEST (Processor, EmptyBlocksChangeNothingAndRestoreTheFloatingPointMode)
{
    VelkorinAudioProcessor processor;
    // One buffer has channels but no samples, the other has samples but no channels; neither may
    // advance the analyser.
    juce::AudioBuffer<float> noSamples (2, 0), noChannels (0, 64);

    for (auto* buffer : { &noSamples, &noChannels })
    {
       #if defined (__SSE__) || defined (_M_X64)
        // The control/status register is read before and after, so a mode changed for flushing
        // denormals must be restored even when the block returns early.
        const auto modeBefore = _mm_getcsr();
       #endif
        process (processor, *buffer);
       #if defined (__SSE__) || defined (_M_X64)
        EXPECT_EQ (_mm_getcsr(), modeBefore);
       #endif
        EXPECT_EQ (processor.analyser.fullRateWritePos, 0);
        EXPECT_EQ (processor.analyser.decimationPhase, 0);
    }
}

TEST (Processor, MixesTwoInputChannelsAndIgnoresASecondBufferChannelOfAMonoInput)
{
    const std::vector<float> left { 0.5f, -0.25f, 0.125f, 1.0f, 0.3f };
    const std::vector<float> right { 0.1f, 0.2f, -0.3f, 0.7f, -0.9f };

    VelkorinAudioProcessor stereo;
    auto stereoBuffer = bufferOf ({ left, right });
    process (stereo, stereoBuffer);
    std::vector<float> mixed;
    // Stereo input is averaged; for example 0.5 and 0.1 give 0.3.
    for (size_t i = 0; i < left.size(); ++i)
        mixed.push_back ((left[i] + right[i]) * 0.5f);
    EXPECT_EQ (stereo.analyser.fullRateRing, ringAfter (mixed));

    VelkorinAudioProcessor mono;
    // A mono bus with a two-channel buffer: only channel 0 is read, so the ring matches the left
    // samples alone.
    ASSERT_TRUE (mono.setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    ASSERT_EQ (mono.getTotalNumInputChannels(), 1);
    auto twoChannels = bufferOf ({ left, right });
    process (mono, twoChannels);
    EXPECT_EQ (mono.analyser.fullRateRing, ringAfter (left));
}

TEST (Processor, NonFiniteAndHugeSamplesAreSanitisedAndTheBufferIsUntouched)
{
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> input { std::numeric_limits<float>::quiet_NaN(), inf, -inf, 250.0f, -1e9f, 99.5f, 0.25f };
    // NaN and infinities become 0, and magnitudes above 100 are clamped to plus or minus 100.
    const std::vector<float> expected { 0.0f, 0.0f, 0.0f, 100.0f, -100.0f, 99.5f, 0.25f };

    VelkorinAudioProcessor processor;
    ASSERT_TRUE (processor.setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    auto buffer = bufferOf ({ input });
    juce::MidiBuffer midi;
    // The note-on checks that the MIDI buffer passes through with its event still there.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 2);
    processor.processBlock (buffer, midi);

    EXPECT_EQ (processor.analyser.fullRateRing, ringAfter (expected));
    EXPECT_EQ (std::memcmp (buffer.getReadPointer (0), input.data(), input.size() * sizeof (float)), 0);
    EXPECT_EQ (midi.getNumEvents(), 1);
}

TEST (Processor, LongNoisyInputWithExtremeValuesKeepsTheReadingFinite)
{
    VelkorinAudioProcessor processor;
    std::mt19937 random (5);
    // Values up to 1e30, with NaN in every seventh sample, exercise both sanitising paths over 200
    // blocks.
    std::uniform_real_distribution<float> wild (-1e30f, 1e30f);
    juce::AudioBuffer<float> buffer (2, 512);
    for (int block = 0; block < 200; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, (i % 7 == 0) ? std::numeric_limits<float>::quiet_NaN() : wild (random));
        process (processor, buffer);
    }
    EXPECT_TRUE (std::isfinite (processor.analyser.frequency.load()));
    EXPECT_TRUE (std::isfinite (processor.analyser.stability.load()));
    // History growth shows that analysis kept running on this input, rather than stopping.
    EXPECT_GT (processor.analyser.historyCount.load(), 0u);
}

TEST (Processor, BusLayouts)
{
    using S = juce::AudioChannelSet;
    struct Case { S in, out; bool supported; };
    const Case cases[] = {
        { S::mono(), S::mono(), true },
        { S::stereo(), S::stereo(), true },
        { S::mono(), S::stereo(), false },
        { S::stereo(), S::mono(), false },
        { S::disabled(), S::stereo(), false },
        { S::disabled(), S::disabled(), false },
        { S::canonicalChannelSet (2).isDiscreteLayout() ? S::canonicalChannelSet (2) : S::discreteChannels (2),
          S::discreteChannels (2), false },
        { S::create5point1(), S::create5point1(), false },
    };
    // One processor answers every case, since checkBusesLayoutSupported only inspects the layout
    // it is given.
    VelkorinAudioProcessor processor;
    for (const auto& c : cases)
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.supported)
            << c.in.getDescription() << " -> " << c.out.getDescription();
}

TEST (Processor, BypassFreezesTheReading)
{
    VelkorinAudioProcessor processor;
    auto tone = bufferOf ({ testSignals::sine (330.0, 48000.0, 24000), testSignals::sine (330.0, 48000.0, 24000) });
    process (processor, tone);
    const auto count = processor.analyser.historyCount.load();
    const float f = processor.analyser.frequency.load();

    auto other = bufferOf ({ testSignals::sine (500.0, 48000.0, 24000), testSignals::sine (500.0, 48000.0, 24000) });
    juce::MidiBuffer midi;
    for (int i = 0; i < 5; ++i)
        processor.processBlockBypassed (other, midi);

    // Five bypassed blocks of a different tone add no history and leave the published frequency as
    // it was.
    EXPECT_EQ (processor.analyser.historyCount.load(), count);
    EXPECT_EQ (processor.analyser.frequency.load(), f);
}

TEST (ProcessorState, BlockForA4Is80BytesExactly)
{
    VelkorinAudioProcessor processor;
    const auto block = stateOf (processor);
    // 80 bytes = 8 header bytes + 71 bytes of text + 1 zero byte.
    ASSERT_EQ (block.getSize(), 80u);

    const auto* bytes = static_cast<const unsigned char*> (block.getData());
    // The magic, lowest byte first, then the text length 71 (0x47) in four little-endian bytes.
    const unsigned char header[] = { 0x56, 0x43, 0x32, 0x21, 0x47, 0x00, 0x00, 0x00 };
    EXPECT_EQ (std::memcmp (bytes, header, 8), 0);
    EXPECT_EQ (std::string ((const char*) bytes + 8, 71),
               R"(<?xml version="1.0" encoding="UTF-8"?> <VELKORIN version="1" a4="440"/>)");
    EXPECT_EQ (bytes[79], 0);
}

TEST (ProcessorState, EveryA4GivesTheSameSizeAndReplacesOldContent)
{
    VelkorinAudioProcessor processor;
    for (int a4 = 415; a4 <= 466; ++a4)
    {
        *processor.a4Parameter = a4;
        // A larger block pre-filled with 0xAB checks that saving replaces the content and shrinks
        // the block, rather than appending.
        juce::MemoryBlock block (300, true);
        block.fillWith (0xAB);
        processor.getStateInformation (block);
        ASSERT_EQ (block.getSize(), 80u);
        // Byte 4 is the low byte of the length. It stays 71 for every a4, because every value from
        // 415 to 466 has three digits.
        EXPECT_EQ (static_cast<const unsigned char*> (block.getData())[4], 71);
        EXPECT_TRUE (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, 71)
                         .endsWith ("a4=\"" + juce::String (a4) + "\"/>"));
    }
}

TEST (ProcessorState, RestoringReportsOnlyARealChangeAndNeverAGesture)
{
    VelkorinAudioProcessor processor;
    *processor.a4Parameter = 432;
    const auto saved = stateOf (processor);

    ParameterRecorder recorder (*processor.a4Parameter);
    // Restoring the value the parameter already holds must fire no listener callback.
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (recorder.valueChanges, 0);

    *processor.a4Parameter = 450;
    recorder.valueChanges = 0;
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (processor.a4Parameter->get(), 432);
    EXPECT_EQ (recorder.valueChanges, 1);
    EXPECT_EQ (recorder.gestures, 0);
}

TEST (ProcessorState, RestoredA4Values)
{
    struct Case { const char* attributes; int expected; };
    // Out-of-range values clamp to 415 or 466. Non-numeric text gives 415, 442.9 truncates to 442,
    // and a leading space is accepted. A missing a4 sets 440 even though 420 was set beforehand.
    // Other versions and extra attributes are accepted.
    const Case cases[] = {
        { R"(a4="466")", 466 }, { R"(a4="500")", 466 }, { R"(a4="400")", 415 }, { R"(a4="abc")", 415 },
        { R"(a4="442.9")", 442 }, { R"(a4=" 430")", 430 }, { R"(a4="-5")", 415 }, { "", 440 },
        { R"(version="2" a4="432")", 432 }, { R"(version="1" a4="433" extra="x")", 433 },
    };
    for (const auto& c : cases)
    {
        VelkorinAudioProcessor processor;
        *processor.a4Parameter = 420;
        const auto block = blockWithXml (juce::String ("<VELKORIN ") + c.attributes + "/>");
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (processor.a4Parameter->get(), c.expected) << c.attributes;
    }
}

TEST (ProcessorState, MalformedBlocksLeaveA4Unchanged)
{
    VelkorinAudioProcessor source;
    *source.a4Parameter = 450;
    const auto good = stateOf (source);

    // Copies the good block and overwrites only its length field.
    auto withLength = [&] (std::uint32_t length)
    {
        auto block = good;
        writeLittleEndian (block, 4, length);
        return block;
    };
    // Keeps only the first size bytes of the good block.
    auto truncated = [&] (size_t size) { return juce::MemoryBlock (good.getData(), size); };
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 0x57;

    // In order: empty, header only, wrong magic, zero length, a length with the top bit set, a
    // length cutting the text short, truncated data, a lowercase tag, another tag, non-XML, empty
    // text, non-ASCII text, and a DOCTYPE.
    const std::vector<juce::MemoryBlock> cases = {
        juce::MemoryBlock(), truncated (8), wrongMagic, withLength (0), withLength (0x80000000u),
        withLength (40), truncated (60), blockWithXml (R"(<velkorin a4="450"/>)"),
        blockWithXml (R"(<OTHER a4="450"/>)"), blockWithXml ("not xml at all"), blockWithXml (""),
        // Text the plug-in never writes: anything beyond ASCII, even
        // well-formed UTF-8 in an attribute it does not read.
        blockWithXml (juce::CharPointer_UTF8 ("<VELKORIN version=\"1\" a4=\"450\" note=\"\xc3\xa9\"/>")),
        // Nor does it declare a document type, whose entities the parser
        // would expand.
        blockWithXml (R"(<!DOCTYPE VELKORIN [<!ENTITY a "450">]><VELKORIN version="1" a4="450"/>)"),
    };

    for (size_t i = 0; i < cases.size(); ++i)
    {
        VelkorinAudioProcessor processor;
        processor.setStateInformation (cases[i].getData(), (int) cases[i].getSize());
        // Each processor starts at 440, so any accepted case would show as 450 from the good
        // block.
        EXPECT_EQ (processor.a4Parameter->get(), 440) << "case " << i;
    }

    // A length field larger than the data uses the bytes that are there.
    VelkorinAudioProcessor processor;
    // A length of 5000 exceeds the block; the restore still reads the full text that is present
    // and applies 450.
    const auto longer = withLength (5000);
    processor.setStateInformation (longer.getData(), (int) longer.getSize());
    EXPECT_EQ (processor.a4Parameter->get(), 450);
}

TEST (ProcessorState, RandomBytesNeverCrashOrChangeA4)
{
    std::mt19937 random (1234);
    VelkorinAudioProcessor processor;
    for (int trial = 0; trial < 2000; ++trial)
    {
        // Sizes from 0 to 199 bytes, with random content.
        juce::MemoryBlock block ((size_t) (random() % 200));
        for (size_t i = 0; i < block.getSize(); ++i)
            block[i] = (char) random();
        // Half the trials get a valid magic and a matching length, so the random bytes reach the
        // XML parsing rather than failing at the header.
        if (trial % 2 == 0 && block.getSize() >= 8)
        {
            writeLittleEndian (block, 0, 0x21324356u);
            writeLittleEndian (block, 4, (std::uint32_t) (block.getSize() - 8));
        }
        processor.setStateInformation (block.getData(), (int) block.getSize());
        // The same processor is reused across all trials, so a single accepted block would change
        // a4 and stop the run.
        ASSERT_EQ (processor.a4Parameter->get(), 440) << "trial " << trial;
    }
}
