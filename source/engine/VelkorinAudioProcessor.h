#pragma once

#include "PitchAnalyser.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

class ReaperEmbed;

// The plug-in's audio processor: passes its input through untouched, feeds
// a mono mix of it to the pitch analyser, and owns the A4 reference pitch.
class VelkorinAudioProcessor : public juce::AudioProcessor
{
public:
    static constexpr int minA4 = 415;
    static constexpr int maxA4 = 466;
    static constexpr int defaultA4 = 440;

    VelkorinAudioProcessor();
    ~VelkorinAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The REAPER embedding, created on the framework's first request (which
    // comes on the main thread while the component is being created, in every
    // host) and owned from then on.
    juce::VST3ClientExtensions* getVST3ClientExtensions() override;

    // The A4 parameter's value in whole hertz, always within its range.
    int currentA4() const noexcept;

    // Changes A4 the way a user edit must reach the host: clamped to the
    // parameter's range and wrapped in a change gesture.
    void setA4 (int value);

    PitchAnalyser analyser;
    juce::AudioParameterInt* a4Parameter = nullptr;
    std::unique_ptr<ReaperEmbed> reaperEmbed;

private:
    void prepareAnalyser (double sampleRate);

    // False after the host prepared a sample rate the analyser cannot work
    // at: the audio then passes through without being analysed. Written by
    // prepareToPlay, read by processBlock, never at the same time.
    bool analyserRunning = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkorinAudioProcessor)
};
