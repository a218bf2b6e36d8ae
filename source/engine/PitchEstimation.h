#pragma once

// The decisions of one pitch estimate, kept apart from the analyser so that
// each boundary can be checked on its own.
namespace pitchEstimation
{
    // First lag in minLag .. maxLag - 1 whose normalised difference is below
    // the threshold, or -1 when there is none.
    int findThresholdLag (const double* normalisedDifference, int minLag, int maxLag) noexcept;

    // From that lag, walks on while the next lag is strictly lower, never
    // beyond maxLag - 1.
    int descendToMinimum (const double* normalisedDifference, int lag, int maxLag) noexcept;

    // Parabolic offset of the minimum around the middle of three values,
    // limited to one lag either way.
    double coarseOffset (double y0, double y1, double y2) noexcept;

    // Parabolic offset around the middle of three differences, applied only
    // where they curve upwards, limited to half a lag either way.
    double refinedOffset (double before, double atBest, double after) noexcept;

    // Whether half the period fits the signal well enough to take the
    // octave above.
    bool acceptsOctaveAbove (double halfPeriod, double residual) noexcept;

    bool isWithinRange (double frequency) noexcept;
}
