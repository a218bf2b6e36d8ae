#pragma once

// Plays a steady sine (silence at 0 Hz) through a hosted plug-in, in blocks
// as a host streams them, long enough for the analyser to settle.

#include "HostedPlugin.h"
#include "TestSignals.h"

namespace testhost
{

inline bool playTone (HostedPlugin& plugin, double hertz, double seconds = 1.0)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    if (plugin.startProcessing (rate, blockSize) != Steinberg::kResultOk)
        return false;

    const auto tone = testSignals::sine (hertz, rate, (int) (seconds * rate));
    AudioChannels input (2, std::vector<float> (blockSize)), output;
    bool processed = true;

    for (size_t start = 0; start + blockSize <= tone.size(); start += blockSize)
    {
        for (auto& channel : input)
            channel.assign (tone.begin() + (std::ptrdiff_t) start, tone.begin() + (std::ptrdiff_t) (start + blockSize));
        processed = processed && plugin.process (input, output) == Steinberg::kResultOk;
    }

    plugin.stopProcessing();
    return processed;
}

} // namespace testhost
