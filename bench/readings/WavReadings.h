#pragma once

#include "HopReader.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>
#include <vector>

// A WAV file opened for measuring, or the reason it cannot be measured.
struct OpenedWav
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::String error;
};

// Opens a WAV file and checks that it holds audio the tool measures:
// 8 to 32-bit integer PCM or 32-bit float, mono or stereo, 8 kHz to 192 kHz, with all
// the samples its header announces.
OpenedWav openWav (const juce::File& file);

constexpr int hostBlockSize = 512;

// Runs a freshly made VelkorinAudioProcessor, prepared at the reader's rate
// with a bus layout matching its channels, over every sample of the reader
// in host blocks of hostBlockSize samples (the last one shorter). After each
// block, onHops receives the hops that block published. Returns false if
// the reader failed.
bool runReadings (juce::AudioFormatReader& reader,
                  const std::function<void (const std::vector<HopReading>&)>& onHops);
