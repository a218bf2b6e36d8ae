#include "VelkorinAudioProcessor.h"

#include "ReaperEmbed.h"
#include "VelkorinEditor.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace
{
    // A non-finite sample counts as silence, and an absurdly loud one is
    // limited so that the filters stay well inside their range.
    float sanitise (float x) noexcept
    {
        if (! std::isfinite (x))
            return 0.0f;
        return juce::jlimit (-100.0f, 100.0f, x);
    }

    // The state's text where getXmlFromBinary finds it: behind the magic
    // number and the length, cut by the length, the end of the data or the
    // first zero byte. Empty when the block has none.
    std::string_view stateText (const void* data, int sizeInBytes)
    {
        if (sizeInBytes <= 8)
            return {};

        const auto textLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        if (textLength <= 0)
            return {};

        const std::string_view text (static_cast<const char*> (data) + 8,
                                     (size_t) juce::jmin (sizeInBytes - 8, textLength));
        return text.substr (0, text.find ('\0'));
    }

    // The plug-in writes its state in plain ASCII, so anything else did not
    // come from it. It must not reach the framework's XML parser either: a
    // stray UTF-8 lead byte makes the parser read past the end of its text.
    bool isPlainAscii (std::string_view text)
    {
        return std::all_of (text.begin(), text.end(), [] (char c) { return (unsigned char) c < 0x80; });
    }

    // The plug-in writes 71 bytes of text; a later version's state, with
    // further attributes or child elements, must still restore A4. The
    // framework's parser refuses elements nested too deep for its stack, so
    // this bound only keeps the work in reason: turning an element's
    // attributes into a value tree takes time that grows with the square of
    // their count, and hundreds of kilobytes of them took seconds. The worst
    // text within 64 KiB restores in milliseconds (bench/state_restore_bench).
    constexpr size_t maxStateTextLength = 64 * 1024;

    // The plug-in's state declares no document type, and the framework's
    // parser expands the entities that one defines without any limit: a few
    // hundred bytes that define an entity by itself keep it busy for good.
    bool declaresADocumentType (std::string_view text)
    {
        return text.find ("<!DOCTYPE") != std::string_view::npos;
    }

    // The framework's XML parser accepts a start tag cut short by the end of
    // its input, so a state block whose text was truncated (by its length
    // field or by the end of the data) would still restore, with "a4"
    // missing or cut, and silently reset the user's A4. Whole text ends by
    // closing a tag.
    bool endsByClosingATag (std::string_view text)
    {
        const auto last = text.find_last_not_of (" \t\r\n");
        return last != std::string_view::npos && text[last] == '>';
    }

    // Rates from 8 kHz to 768 kHz, the range of the host rates in use. Any
    // other, which no working host gives, leaves the analyser idle rather
    // than sizing its buffers from it.
    bool isAnalysableRate (double sampleRate)
    {
        return std::isfinite (sampleRate) && sampleRate >= 8000.0 && sampleRate <= 768000.0;
    }
}

VelkorinAudioProcessor::VelkorinAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    auto parameter = std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "a4", 1 }, "A4 (Hz)",
                                                                minA4, maxA4, defaultA4);
    a4Parameter = parameter.get();
    addParameter (parameter.release());

    prepareAnalyser (48000.0);
}

VelkorinAudioProcessor::~VelkorinAudioProcessor()
{
    // The embedding reads the analyser and the parameters while REAPER paints,
    // so it goes before anything it could reach.
    reaperEmbed.reset();
}

const juce::String VelkorinAudioProcessor::getName() const { return "VELKORIN"; }

void VelkorinAudioProcessor::prepareToPlay (double sampleRate, int)
{
    analyserRunning = isAnalysableRate (sampleRate);

    if (analyserRunning)
    {
        prepareAnalyser (sampleRate);
    }
    else
    {
        // No reading while idle; the history stays as it was.
        analyser.frequency.store (0.0f);
        analyser.stability.store (0.0f);
    }
}

void VelkorinAudioProcessor::prepareAnalyser (double sampleRate)
{
    analyser.prepare (sampleRate);

    // The publication reset: the current reading starts again, the history
    // carries on across the change of rate.
    const int samplesPerHop = analyser.decimation * PitchAnalyser::hopLength;
    analyser.secondsPerHop.store ((double) samplesPerHop / sampleRate);
    analyser.centsCount = 0;
    analyser.frequency.store (0.0f);
    analyser.stability.store (0.0f);
}

void VelkorinAudioProcessor::releaseResources() {}

void VelkorinAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    if (! analyserRunning || getTotalNumInputChannels() < 1 || buffer.getNumChannels() < 1 || numSamples < 1)
        return;

    const float* left = buffer.getReadPointer (0);
    const float* right = (getTotalNumInputChannels() >= 2 && buffer.getNumChannels() >= 2)
                             ? buffer.getReadPointer (1)
                             : nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        const float mono = right != nullptr ? (left[i] + right[i]) * 0.5f : left[i];
        analyser.pushSample (sanitise (mono));
    }
}

double VelkorinAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VelkorinAudioProcessor::acceptsMidi() const { return false; }
bool VelkorinAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VelkorinAudioProcessor::createEditor()
{
    return new VelkorinEditor (*this);
}

bool VelkorinAudioProcessor::hasEditor() const { return true; }
int VelkorinAudioProcessor::getNumPrograms() { return 1; }
int VelkorinAudioProcessor::getCurrentProgram() { return 0; }
void VelkorinAudioProcessor::setCurrentProgram (int) {}
const juce::String VelkorinAudioProcessor::getProgramName (int) { return {}; }
void VelkorinAudioProcessor::changeProgramName (int, const juce::String&) {}

void VelkorinAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree state ("VELKORIN");
    state.setProperty ("version", 1, nullptr);
    state.setProperty ("a4", currentA4(), nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VelkorinAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto text = stateText (data, sizeInBytes);
    if (text.size() > maxStateTextLength || ! isPlainAscii (text) || declaresADocumentType (text)
        || ! endsByClosingATag (text))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;

    // Only the element's own attributes are read, so the child elements that
    // a later version may add are dropped first: the value tree tells every
    // child it adds about each level above it, which for thousands of children
    // nested deep took a tenth of a second.
    xml->deleteAllChildElements();

    const auto state = juce::ValueTree::fromXml (*xml);
    if (! state.hasType ("VELKORIN"))
        return;

    const int restored = state.getProperty ("a4", defaultA4);
    *a4Parameter = juce::jlimit (minA4, maxA4, restored);
}

bool VelkorinAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    return input == output
        && (output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo());
}

juce::VST3ClientExtensions* VelkorinAudioProcessor::getVST3ClientExtensions()
{
    if (reaperEmbed == nullptr)
        reaperEmbed = std::make_unique<ReaperEmbed> (*this);

    return reaperEmbed.get();
}

int VelkorinAudioProcessor::currentA4() const noexcept
{
    return juce::jlimit (minA4, maxA4, a4Parameter->get());
}

void VelkorinAudioProcessor::setA4 (int value)
{
    a4Parameter->beginChangeGesture();
    *a4Parameter = juce::jlimit (minA4, maxA4, value);
    a4Parameter->endChangeGesture();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelkorinAudioProcessor();
}
