/*
 * Opens a WAV file for measurement and runs it through a fresh processor. openWav checks the path,
 * creates the framework's WAV reader and rejects any encoding, channel count, rate or length the
 * measurement cannot trust; it returns either a reader or a message. runReadings then matches the
 * processor's buses and rate to the reader and feeds it blocks of hostBlockSize samples. After
 * each block it hands the hops recovered by a HopReader to the callback.
 */
#include "WavReadings.h"

#include "VelkorinAudioProcessor.h"

namespace
{
    // The accepted sample-rate range, inclusive at both ends.
    constexpr double lowestRate = 8000.0;
    constexpr double highestRate = 192000.0;

    // The framework's WAV reader decodes these encodings; for any other it
    // leaves the samples unwritten.
    bool isDecodable (const juce::AudioFormatReader& reader)
    {
        if (reader.usesFloatingPointData)
            return reader.bitsPerSample == 32;

        return reader.bitsPerSample == 8 || reader.bitsPerSample == 16
            || reader.bitsPerSample == 24 || reader.bitsPerSample == 32;
    }

    // The reader fills a missing end of the data with silence, which would
    // be measured as if it had been recorded.
    bool holdsAnnouncedSamples (const juce::File& file, const juce::AudioFormatReader& reader)
    {
        // Bytes per frame across all channels; 24-bit stereo, for example, gives 2 * 3 = 6.
        // findProblem checks the encoding first, so bitsPerSample is at least 8 here and the
        // divisor is never zero.
        const auto bytesPerFrame = (juce::int64) reader.numChannels * (reader.bitsPerSample / 8);
        // The file size includes the header, so the test passes whenever the whole file is large
        // enough to hold the announced frames.
        return reader.lengthInSamples <= file.getSize() / bytesPerFrame;
    }

    juce::String findProblem (const juce::File& file, const juce::AudioFormatReader& reader)
    {
        if (! isDecodable (reader))
            return "unsupported encoding (" + juce::String (reader.bitsPerSample) + "-bit "
                 + (reader.usesFloatingPointData ? "float" : "integer")
                 + "); 8, 16, 24 or 32-bit integer or 32-bit float expected";

        if (reader.numChannels != 1 && reader.numChannels != 2)
            return "unsupported channel count " + juce::String (reader.numChannels) + "; mono or stereo expected";

        // Written as a negated range test so that a NaN rate is rejected too.
        if (! (reader.sampleRate >= lowestRate && reader.sampleRate <= highestRate))
            return "unsupported sample rate " + juce::String (reader.sampleRate) + " Hz; 8000 to 192000 Hz expected";

        // Encodings other than PCM and float leave the reader with no samples.
        if (reader.lengthInSamples <= 0)
            return "no PCM or float audio data";

        if (! holdsAnnouncedSamples (file, reader))
            return "truncated: the header announces " + juce::String (reader.lengthInSamples)
                 + " samples the file does not hold";

        return {};
    }

    void matchBusesToChannels (VelkorinAudioProcessor& processor, int numChannels)
    {
        // Any count other than 1 becomes stereo; findProblem has already limited the count to 1 or
        // 2.
        const auto channels = numChannels == 1 ? juce::AudioChannelSet::mono()
                                               : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (channels);
        layout.outputBuses.add (channels);
        processor.setBusesLayout (layout);
    }
}

OpenedWav openWav (const juce::File& file)
{
    // A folder is tested first so that it gets its own message instead of "no such file".
    if (file.isDirectory())
        return { nullptr, "is a folder, not a file" };

    if (! file.existsAsFile())
        return { nullptr, "no such file" };

    auto stream = file.createInputStream();
    if (stream == nullptr)
        return { nullptr, "cannot be opened" };

    juce::WavAudioFormat wav;
    // The reader takes over the released stream. The true argument has the stream deleted if
    // opening fails, so a null result does not leak it.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));
    if (reader == nullptr)
        return { nullptr, "not a readable WAV file" };

    if (auto problem = findProblem (file, *reader); problem.isNotEmpty())
        return { nullptr, problem };

    return { std::move (reader), {} };
}

bool runReadings (juce::AudioFormatReader& reader,
                  const std::function<void (const std::vector<HopReading>&)>& onHops)
{
    const int numChannels = (int) reader.numChannels;
    auto processor = std::make_unique<VelkorinAudioProcessor>();
    matchBusesToChannels (*processor, numChannels);
    // The rate and block size are set before prepareToPlay, in the same order a host uses.
    processor->setRateAndBufferSizeDetails (reader.sampleRate, hostBlockSize);
    processor->prepareToPlay (reader.sampleRate, hostBlockSize);

    // Constructed after prepareToPlay, because the reader counts hops from the prepare that
    // precedes it.
    HopReader hops (processor->analyser);
    juce::AudioBuffer<float> buffer (numChannels, hostBlockSize);
    juce::MidiBuffer midi;
    std::vector<HopReading> newHops;

    for (juce::int64 position = 0; position < reader.lengthInSamples; position += hostBlockSize)
    {
        // The last block is shorter: 1000 samples at 512 per block give one block of 512 and one
        // of 488.
        const auto blockLength = (int) std::min<juce::int64> (hostBlockSize, reader.lengthInSamples - position);

        // Reads into the start of the full-size buffer. Both channel flags are set so that a
        // stereo file fills both channels.
        if (! reader.read (&buffer, 0, blockLength, position, true, true))
            return false;

        // A view over the same channel pointers with the block's length, so processBlock sees
        // exactly blockLength samples without a copy.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, blockLength);
        processor->processBlock (block, midi);

        // Emptied for every block, so the callback sees only the hops this block published, which
        // may be none or several.
        newHops.clear();
        hops.readNewHops (newHops);
        onHops (newHops);
    }

    processor->releaseResources();
    return true;
}
