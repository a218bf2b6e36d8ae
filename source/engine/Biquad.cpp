/*
 * Computes low- or high-pass Biquad coefficients from corner, Q and rate, first clamping the
 * corner to 1 Hz to 0.49 of the rate.
 */
#include "Biquad.h"

#include <cmath>

void designBiquad (Biquad& biquad, FilterKind kind, double frequency, double q, double sampleRate) noexcept
{
    // Clamping keeps w0 strictly between 0 and pi.
    if (frequency > 0.49 * sampleRate)
        frequency = 0.49 * sampleRate;
    else if (frequency < 1.0)
        frequency = 1.0;

    const double w0 = frequency * 6.283185307179586 / sampleRate;
    const double c = std::cos (w0);
    const double s = std::sin (w0);
    const double alpha = s / (q + q);
    const double a0 = 1.0 + alpha;

    if (kind == FilterKind::highPass)
    {
        biquad.b0 = biquad.b2 = (1.0 + c) * 0.5 / a0;
        biquad.b1 = -(1.0 + c) / a0;
    }
    else
    {
        biquad.b0 = biquad.b2 = (1.0 - c) * 0.5 / a0;
        biquad.b1 = (1.0 - c) / a0;
    }

    biquad.a1 = (c * -2.0) / a0;
    biquad.a2 = (1.0 - alpha) / a0;
}
