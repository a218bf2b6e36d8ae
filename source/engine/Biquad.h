#pragma once

// One second-order filter section in transposed direct form II, run in
// double precision. With b0 = 1 and everything else 0 it passes its input
// through unchanged.
struct Biquad
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double z1 = 0.0;
    double z2 = 0.0;

    double process (double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = (b1 * x - a1 * y) + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void clearState() noexcept { z1 = z2 = 0.0; }
};

enum class FilterKind { lowPass, highPass };

// Fills the five coefficients from the Audio EQ Cookbook's low- and high-pass
// formulas; the state words are left as they are.
void designBiquad (Biquad& biquad, FilterKind kind, double frequency, double q, double sampleRate) noexcept;
