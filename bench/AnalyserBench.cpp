// Prints the analyser's CPU time per second of audio at common sample rates,
// as a fraction of one core, on a harmonic tone that keeps every analysis
// busy (period search, both refinements, the reading).
#include "CpuTime.h"
#include "PitchAnalyser.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
    std::vector<float> harmonicTone (double frequency, double sampleRate, double seconds)
    {
        std::vector<float> samples ((size_t) (seconds * sampleRate));
        const double twoPi = 6.283185307179586;
        for (size_t n = 0; n < samples.size(); ++n)
        {
            const double phase = twoPi * frequency * (double) n / sampleRate;
            samples[n] = (float) (0.5 * std::sin (phase) + 0.25 * std::sin (2.0 * phase) + 0.12 * std::sin (3.0 * phase));
        }
        return samples;
    }

    // CPU seconds per second of audio for one pass over the tone.
    double cpuPerAudioSecond (const std::vector<float>& tone, double rate)
    {
        auto analyser = std::make_unique<PitchAnalyser>();
        analyser->prepare (rate);

        const double start = processCpuSeconds();
        for (float x : tone)
            analyser->pushSample (x);
        return (processCpuSeconds() - start) / ((double) tone.size() / rate);
    }
}

int main()
{
    const double seconds = 10.0;
    const int runs = 7;
    std::printf ("sample rate   CPU s per audio s (median of %d runs)\n", runs);

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto tone = harmonicTone (196.0, rate, seconds);
        std::vector<double> results;
        for (int run = 0; run < runs; ++run)
            results.push_back (cpuPerAudioSecond (tone, rate));

        std::sort (results.begin(), results.end());
        std::printf ("%8.0f Hz   %.5f (%.1f%% of one core)\n", rate, results[runs / 2], 100.0 * results[runs / 2]);
    }
    std::printf ("target: at most 0.00300 at 48000 Hz\n");
    return 0;
}
