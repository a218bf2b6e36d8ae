/*
 * Checks that the processor's audio callback makes no heap allocation once prepared, by replacing
 * the global operator new and delete with versions that count allocations. The counting flag and
 * count are thread_local, so only allocations made by the thread that set up a
 * ScopedAllocationCounter are counted. The counter resets the count and switches counting on for
 * its own lifetime. A second test shows the counter sees an ordinary new, so a zero count in the
 * first test carries weight.
 */
#include "TestSignals.h"
#include "VelkorinAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// Counts every allocation made by the thread that asks for it, through the
// program's own global operator new.
namespace
{
    thread_local bool countingAllocations = false;
    thread_local int allocationCount = 0;

    void* allocate (std::size_t size)
    {
        if (countingAllocations)
            ++allocationCount;
        // A zero-size request asks malloc for one byte so the call still returns a usable non-null
        // pointer; if malloc fails, bad_alloc is thrown as operator new requires.
        if (void* p = std::malloc (size == 0 ? 1 : size))
            return p;
        throw std::bad_alloc();
    }

    struct ScopedAllocationCounter
    {
        ScopedAllocationCounter() { allocationCount = 0; countingAllocations = true; }
        ~ScopedAllocationCounter() { countingAllocations = false; }
        int count() const { return allocationCount; }
    };
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

TEST (RealTimeSafety, ProcessBlockAllocatesNothingWhileAnalysing)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        VelkorinAudioProcessor processor;
        processor.prepareToPlay (rate, 512);
        // Only whole 512-sample blocks are fed: at 44100 Hz the 132300 samples give 258 blocks,
        // and the last 204 samples are never played.
        const int length = (int) (3 * rate);
        const auto tone = testSignals::variedSignal (rate, 3.0, 99);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;

        // Made after prepareToPlay, the test signal and the buffers, so their allocations are not
        // counted; only the processBlock loop is measured.
        ScopedAllocationCounter counter;
        for (int start = 0; start + 512 <= length; start += 512)
        {
            buffer.copyFrom (0, 0, tone.data() + start, 512);
            buffer.copyFrom (1, 0, tone.data() + start, 512);
            processor.processBlock (buffer, midi);
        }
        EXPECT_EQ (counter.count(), 0) << rate;
        EXPECT_GT (processor.analyser.historyCount.load(), 200u) << "analyses ran";
    }
}

TEST (RealTimeSafety, TheCounterSeesAllocations)
{
    ScopedAllocationCounter counter;
    auto* p = new juce::String ("x");
    delete p;
    EXPECT_GE (counter.count(), 1);
}
