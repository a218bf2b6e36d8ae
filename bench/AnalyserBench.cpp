// Prints the analyser's CPU time per second of audio at common sample rates,
// as a fraction of one core, on a harmonic tone that keeps every analysis
// busy (period search, both refinements, the reading).
#include "PitchAnalyser.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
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

    double cpuSeconds()
    {
        timespec ts {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &ts);
        return (double) ts.tv_sec + 1e-9 * (double) ts.tv_nsec;
    }
}

int main()
{
    const double seconds = 20.0;
    std::printf ("sample rate   CPU s per audio s   hops\n");

    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        const auto tone = harmonicTone (196.0, rate, seconds);
        auto analyser = std::make_unique<PitchAnalyser>();
        analyser->prepare (rate);

        const double start = cpuSeconds();
        for (float x : tone)
            analyser->pushSample (x);
        const double spent = cpuSeconds() - start;

        std::printf ("%8.0f Hz   %.5f             %u\n", rate, spent / seconds,
                     analyser->historyCount.load());
    }
    std::printf ("target: at most 0.00300 at 48000 Hz\n");
    return 0;
}
