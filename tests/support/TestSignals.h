#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// Small signal generators shared by the analyser and processor tests.
namespace testSignals
{
    constexpr double twoPi = 6.283185307179586;

    inline std::vector<float> sine (double frequency, double sampleRate, int length, double amplitude = 0.5)
    {
        std::vector<float> out ((size_t) length);
        for (int n = 0; n < length; ++n)
            out[(size_t) n] = (float) (amplitude * std::sin (twoPi * frequency * n / sampleRate));
        return out;
    }

    // A tone with a strong fundamental and falling harmonics, like a
    // plucked string: the case where octave errors happen.
    inline std::vector<float> harmonicTone (double frequency, double sampleRate, int length)
    {
        std::vector<float> out ((size_t) length);
        for (int n = 0; n < length; ++n)
        {
            const double phase = twoPi * frequency * n / sampleRate;
            out[(size_t) n] = (float) (0.4 * std::sin (phase) + 0.25 * std::sin (2.0 * phase)
                                       + 0.15 * std::sin (3.0 * phase) + 0.08 * std::sin (4.0 * phase));
        }
        return out;
    }

    // Sections of glides, steady notes, noise and silence, so that every
    // branch of the analysis is taken many times.
    inline std::vector<float> variedSignal (double sampleRate, double seconds, std::uint32_t seed)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<double> unit (0.0, 1.0);
        std::vector<float> out;
        out.reserve ((size_t) (seconds * sampleRate));
        double phase = 0.0;

        while ((double) out.size() < seconds * sampleRate)
        {
            const int kind = (int) (unit (random) * 4.0);
            const int length = (int) ((0.1 + 0.4 * unit (random)) * sampleRate);
            const double f0 = 30.0 * std::pow (2.0, 6.0 * unit (random));
            const double f1 = f0 * std::pow (2.0, unit (random) - 0.5);
            const double level = std::pow (10.0, -3.0 * unit (random));

            for (int n = 0; n < length; ++n)
            {
                const double f = kind == 1 ? f0 + (f1 - f0) * n / length : f0;
                phase += twoPi * f / sampleRate;
                double x = 0.0;
                if (kind <= 1)
                    x = level * (std::sin (phase) + 0.3 * std::sin (2.0 * phase));
                else if (kind == 2)
                    x = level * (2.0 * unit (random) - 1.0);
                out.push_back ((float) x);
            }
        }
        return out;
    }
}
