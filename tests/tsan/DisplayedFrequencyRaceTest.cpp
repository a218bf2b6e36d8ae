#include "DisplayedFrequency.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

// Views pick the frequency to show from the reading and the history while the
// audio thread publishes; under ThreadSanitizer any unsynchronised access
// fails the test, and every answer must be a value the analyser published.
TEST (DisplayedFrequencyRace, ViewsReadWhileTheAnalyserPublishes)
{
    auto analyser = std::make_unique<PitchAnalyser>();
    analyser->prepare (8000.0);
    std::atomic<bool> done { false };

    const auto signal = testSignals::variedSignal (8000.0, 6.0, 17);

    std::thread writer ([&]
    {
        for (const auto x : signal)
            analyser->pushSample (x);

        done = true;
    });

    std::atomic<int> impossibleAnswers { 0 };
    std::atomic<int> answersWithPitch { 0 };
    std::vector<std::thread> views;

    for (int v = 0; v < 3; ++v)
    {
        views.emplace_back ([&]
        {
            while (! done)
            {
                const auto f = displayedFrequency (*analyser);

                if (f != 0.0 && ! (f >= PitchAnalyser::minFrequency && f <= PitchAnalyser::maxFrequency))
                    ++impossibleAnswers;
                else if (f > 0.0)
                    ++answersWithPitch;
            }
        });
    }

    writer.join();

    for (auto& view : views)
        view.join();

    EXPECT_EQ (impossibleAnswers.load(), 0);
    EXPECT_GT (answersWithPitch.load(), 0);
}
