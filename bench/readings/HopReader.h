#pragma once

#include "PitchAnalyser.h"

#include <cstdint>
#include <vector>

// One analysis hop as the analyser published it. `timeSeconds` is the time
// of the input sample whose arrival ran the analysis, counted from the
// start of the input.
struct HopReading
{
    double timeSeconds = 0.0;
    float frequency = 0.0f;
    float stability = 0.0f;
};

// Recovers every hop an analyser published from its history rings, so that
// the caller can feed whole host blocks (which may hold several hops) and
// still see each hop's reading and the moment it was published.
//
// Hops come at fixed input positions after a prepare: the first once
// frameLength decimated samples are held, then one every hopLength decimated
// samples. The reader counts hops from the prepare that preceded its
// construction and has to be asked before historySize new hops pile up.
class HopReader
{
public:
    explicit HopReader (const PitchAnalyser& analyserToRead);

    // Appends the hops published since the previous call, oldest first.
    void readNewHops (std::vector<HopReading>& destination);

private:
    // Input samples consumed when the hop with this index (from 0) ran.
    std::int64_t inputSamplesAtHop (std::int64_t hopIndex) const noexcept;

    const PitchAnalyser& analyser;
    std::uint32_t countSeen;
    std::int64_t hopsSeen = 0;
};
