#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

// Runs a check in a new copy of the test program, started for it alone: its
// process-wide state (the language preference, a loaded plug-in) is fresh,
// and whatever the check does cannot stall or break the run. The check
// returns its failures, one line each, or nothing when it passed; they are
// shown when it fails. A check still running after `seconds` is ended by an
// alarm and fails as well, so that a hang shows as a failure.
inline void expectPassesInFreshProcess (const std::function<std::string()>& check, unsigned int seconds)
{
    auto runCheck = [&]
    {
        ::alarm (seconds);
        const auto failures = check();
        std::fputs (failures.c_str(), stderr);
        std::fflush (stderr);
        std::_Exit (failures.empty() ? 0 : 1);
    };

    // The framework's threads and a loaded plug-in do not survive a bare
    // fork, so the child is a new run of the program for this test only.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (runCheck(), ::testing::ExitedWithCode (0), "");
}
