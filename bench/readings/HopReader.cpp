/*
 * Recovers each published hop by stepping from the history count it last saw to the current count
 * and reading the matching ring slot. It computes each hop's time from the hop's index using the
 * fixed frame length, the hop length and the decimation.
 */
#include "HopReader.h"

HopReader::HopReader (const PitchAnalyser& analyserToRead)
    : analyser (analyserToRead),
      countSeen (analyserToRead.historyCount.load())
{
}

void HopReader::readNewHops (std::vector<HopReading>& destination)
{
    // The count is read once, so hops published while the loop runs are left for the next call.
    const std::uint32_t count = analyser.historyCount.load();

    // Unsigned arithmetic keeps this right across the count's wrap-around.
    for (; countSeen != count; ++countSeen, ++hopsSeen)
    {
        const auto slot = countSeen & (PitchAnalyser::historySize - 1);
        const auto samples = inputSamplesAtHop (hopsSeen);

        destination.push_back ({ (double) samples / analyser.sampleRate,
                                 analyser.frequencyHistory[slot].load (std::memory_order_relaxed),
                                 analyser.stabilityHistory[slot].load (std::memory_order_relaxed) });
    }
}

std::int64_t HopReader::inputSamplesAtHop (std::int64_t hopIndex) const noexcept
{
    // For example, with a frameLength of 1024, a hopLength of 256 and a decimation of 2, hop 3
    // falls at (1024 + 768) * 2 = 3584 input samples.
    const std::int64_t decimatedSamples = PitchAnalyser::frameLength + hopIndex * PitchAnalyser::hopLength;
    return decimatedSamples * analyser.decimation;
}
