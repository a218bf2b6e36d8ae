#pragma once

// What every test of hostile input checks afterwards: memory that stayed
// within reason, and a plug-in that still passes audio through untouched.

#include "HostState.h"
#include "TestSignals.h"

#include <fstream>
#include <unistd.h>

namespace hostile_input
{
    // The process's mapped and resident pages, as the kernel counts them.
    struct MemoryPages
    {
        long mapped = 0, resident = 0;
    };

    inline MemoryPages memoryPages()
    {
        MemoryPages pages;
        std::ifstream ("/proc/self/statm") >> pages.mapped >> pages.resident;
        return pages;
    }

    // The memory this process holds in RAM. Sizing buffers from an absurd
    // sample rate or count fills gigabytes; anything the plug-in may
    // legitimately take stays far below the margin.
    inline long residentBytes()
    {
        return memoryPages().resident * sysconf (_SC_PAGESIZE);
    }

    // The address space this process has mapped.
    inline long addressSpaceBytes()
    {
        return memoryPages().mapped * sysconf (_SC_PAGESIZE);
    }

    inline constexpr long memoryMargin = 64L * 1024 * 1024;

    inline const testhost::AudioChannels& testInput()
    {
        static const testhost::AudioChannels input { testSignals::sine (440.0, 48000.0, 512),
                                                     testSignals::sine (330.0, 48000.0, 512) };
        return input;
    }

    // Where the tests that may change A4 start: the plug-in ready and
    // processing at 48 kHz in blocks of 512, with A4 at 432 Hz, a value that
    // no state or parameter they hand over gives by accident.
    inline testing::AssertionResult processingWithA4At432 (VelkorinInstance& plugin)
    {
        if (! plugin.isReady())
            return testing::AssertionFailure() << "the plug-in did not load";

        if (plugin.startProcessing (48000.0, 512) != Steinberg::kResultOk)
            return testing::AssertionFailure() << "processing did not start";

        host_state::setA4 (plugin, 432);
        if (host_state::savedA4 (plugin.saveState()) != 432)
            return testing::AssertionFailure() << "A4 did not become 432";

        return testing::AssertionSuccess();
    }

    inline testing::AssertionResult passesAudioThrough (testhost::HostedPlugin& plugin,
                                                       const testhost::AudioChannels& input = testInput())
    {
        testhost::AudioChannels output (input.size());
        if (const auto result = plugin.process (input, output); result != Steinberg::kResultTrue)
            return testing::AssertionFailure() << "process answered " << result;
        if (output != input)
            return testing::AssertionFailure() << "the audio changed";
        return testing::AssertionSuccess();
    }

    inline void expectPassesAudioThrough (testhost::HostedPlugin& plugin)
    {
        EXPECT_TRUE (passesAudioThrough (plugin)) << "bit for bit";
    }
}
