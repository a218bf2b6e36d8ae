/*
 * Checks that the vectorised difference kernels give results bit-identical to the plain loops at
 * three levels: the frame difference function, lag differences read from a ring buffer across its
 * end, and every value a PitchAnalyser publishes. Each test first computes a reference with the
 * plain kernels. It then selects, in turn, each fast set the CPU supports with useKernelSet and
 * repeats the computation. KernelGuard resets the selection to the fastest set when a test ends,
 * and all comparisons use sameBits rather than ==.
 */
#include "DifferenceKernels.h"
#include "PitchAnalyser.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

namespace
{
    // Lists only the sets the running CPU supports; on a CPU with neither, the list is empty and
    // the comparison loops below run no iterations.
    std::vector<KernelSet> fastKernelSets()
    {
        std::vector<KernelSet> sets;
        for (auto set : { KernelSet::avx2, KernelSet::avx512 })
            if (isKernelSetSupported (set))
                sets.push_back (set);
        return sets;
    }

    struct KernelGuard
    {
        // The destructor also runs when a failed ASSERT returns early from the test body, so the
        // reset happens on every exit path.
        ~KernelGuard() { useKernelSet (fastestKernelSet()); }
    };

    // Compares object representations, which is stricter than ==: 0.0 and -0.0 are equal under ==
    // but differ here, and two NaNs with the same bits match here though == rejects them.
    bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; }
    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }

    struct Hop
    {
        float frequency, stability;
        double aperiodicity;
    };

    // Builds a fresh analyser on each call so that the plain and the fast runs start from the same
    // state. It feeds the signal one sample at a time and records the published frequency,
    // stability and aperiodicity whenever historyCount has moved since the previous sample.
    std::vector<Hop> publishedHops (const std::vector<float>& signal, double rate)
    {
        auto analyser = std::make_unique<PitchAnalyser>();
        analyser->prepare (rate);
        std::vector<Hop> hops;
        std::uint32_t seen = 0;
        for (float x : signal)
        {
            analyser->pushSample (x);
            // Comparing with the last value seen, rather than keeping a counter, records once for
            // each sample at which the count changed, however far it moved.
            if (analyser->historyCount.load() != seen)
            {
                seen = analyser->historyCount.load();
                hops.push_back ({ analyser->frequency.load(), analyser->stability.load(), analyser->aperiodicity });
            }
        }
        return hops;
    }
}

TEST (DifferenceKernels, VectorisedDifferenceFunctionMatchesThePlainLoopBitForBit)
{
    KernelGuard guard;
    // A fixed seed makes the noisy chirp the same on every run, so a mismatch reproduces.
    std::mt19937 random (7);
    std::normal_distribution<float> noise (0.0f, 0.3f);

    for (int maxLag : { 268, 357, 369, 401, 421, 512 })
    {
        float frame[1024];
        for (int k = 0; k < 1024; ++k)
            frame[k] = (float) std::sin (0.05 * k * k / 1024.0) + noise (random);

        // These arrays are zero-filled and sized for indices up to 512, the largest maxLag; only
        // lags 1 to maxLag are compared, and index 0 is never checked.
        double expected[514] {}, actual[514] {};
        // A window of 1024 - maxLag keeps the window plus the largest lag within the 1024-sample
        // frame; for example, maxLag 401 leaves a 623-sample window.
        plainKernels::differenceFunction (frame, 1024 - maxLag, maxLag, expected);
        for (auto set : fastKernelSets())
        {
            useKernelSet (set);
            differenceFunction (frame, 1024 - maxLag, maxLag, actual);
            for (int lag = 1; lag <= maxLag; ++lag)
                ASSERT_TRUE (sameBits (expected[lag], actual[lag])) << "lag " << lag << " maxLag " << maxLag;
        }
    }
}

TEST (DifferenceKernels, VectorisedLagDifferencesMatchThePlainLoopAcrossTheRingsEnd)
{
    KernelGuard guard;
    std::mt19937 random (11);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    std::uniform_real_distribution<float> decades (-12.0f, 12.0f);
    std::vector<float> ring (8192);
    for (size_t i = 0; i < ring.size(); ++i)
    {
        // The second half mixes magnitudes wildly, so that differences of
        // neighbouring samples span every exponent gap.
        ring[i] = sample (random);
        // Only indices from 4096 on are scaled, each by 10 raised to a uniform exponent in [-12,
        // 12]; the case starting at 4000 with length 4000 spans both halves.
        if (i >= ring.size() / 2)
            ring[i] *= std::pow (10.0f, decades (random));
    }

    struct Case { int start, length, firstLag, lagCount; };
    const Case cases[] = {
        { 100, 2492, 104, 12 },      // well inside the ring
        { 8000, 2492, 104, 12 },     // reference segment wraps
        { 5600, 2492, 1650, 13 },    // compared segment wraps, long period
        { -3000, 4984, 230, 20 },    // negative start, as when the writer has just wrapped
        { 17, 100, 2, 1 },
        { 300, 1500, 40, 80 },       // the widest candidate range
        { 8190, 3, 5, 7 },
        { 4100, 2492, 104, 12 },     // wildly mixed magnitudes
        { 4000, 4000, 1, 80 },
    };

    for (const auto& c : cases)
    {
        // Slot i holds the result for lag firstLag + i, so 80 slots cover the largest lagCount.
        double expected[80] {}, actual[80] {};
        // 8191 is one less than the ring's 8192 samples.
        plainKernels::lagDifferences (ring.data(), 8191, c.start, c.length, c.firstLag, c.lagCount, expected);
        for (auto set : fastKernelSets())
        {
            useKernelSet (set);
            lagDifferences (ring.data(), 8191, c.start, c.length, c.firstLag, c.lagCount, actual);
            for (int i = 0; i < c.lagCount; ++i)
                ASSERT_TRUE (sameBits (expected[i], actual[i])) << "start " << c.start << " lag " << c.firstLag + i;
        }
    }
}

TEST (DifferenceKernels, EveryPublishedValueIsBitIdenticalWithThePlainLoops)
{
    KernelGuard guard;
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0 })
    {
        // Eight seconds of signal, seeded with the rate itself so that each rate gets a different
        // signal.
        const auto signal = testSignals::variedSignal (rate, 8.0, (std::uint32_t) rate);
        // The reference goes through the same analyser as the fast runs, with only the selected
        // kernel set changed.
        useKernelSet (KernelSet::plain);
        const auto expected = publishedHops (signal, rate);

        for (auto set : fastKernelSets())
        {
            useKernelSet (set);
            const auto actual = publishedHops (signal, rate);
            // The hop counts must match before comparing hop by hop, since a shift of one hop
            // would misalign every later pair.
            ASSERT_EQ (actual.size(), expected.size());
            int accepted = 0;
            for (size_t h = 0; h < expected.size(); ++h)
            {
                ASSERT_TRUE (sameBits (expected[h].frequency, actual[h].frequency)) << "rate " << rate << " hop " << h;
                ASSERT_TRUE (sameBits (expected[h].stability, actual[h].stability)) << "rate " << rate << " hop " << h;
                ASSERT_TRUE (sameBits (expected[h].aperiodicity, actual[h].aperiodicity)) << "rate " << rate << " hop " << h;
                // A hop counts as accepted when its published frequency is above zero.
                accepted += expected[h].frequency > 0.0f;
            }
            // The signal must exercise both outcomes for the comparison to mean much.
            EXPECT_GT (accepted, (int) expected.size() / 4);
            // With 400 hops, for example, integer division gives 400 / 4 = 100, so the checks pass
            // only for 101 to 399 accepted hops; at least one hop must be rejected.
            EXPECT_LT (accepted, (int) expected.size());
        }
    }
}
