#pragma once

#include "PitchAnalyser.h"

// The frequency a view shows: the current one while there is a pitch, else
// a recent stable one from the history, else 0. Reads the published reading
// without a lock; safe on any thread while the audio thread publishes.
double displayedFrequency (const PitchAnalyser& analyser) noexcept;
