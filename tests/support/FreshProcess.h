#pragma once

// Runs one test of this program in a fresh process of its own, for what must
// not depend on what earlier tests left in this one. A child that dies, or
// that is still running when the time is up, fails.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace fresh_process
{
    // Waits for a child to end, and ends it when the time is up; false then.
    inline bool waitFor (pid_t child, int& status, std::chrono::seconds timeLimit)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeLimit;

        while (waitpid (child, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                kill (child, SIGKILL);
                waitpid (child, &status, 0);
                return false;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        return true;
    }

    // Runs one test of this program, by its full name, in a fresh process:
    // for what must start from a clean heap, which a forked copy of this
    // process, with the memory earlier tests freed, does not have. Disabled
    // tests may be named; they run only this way.
    inline testing::AssertionResult runTestAlone (const std::string& fullName,
                                                  std::chrono::seconds timeLimit = std::chrono::seconds (60))
    {
        int outputPipe[2];
        if (pipe (outputPipe) != 0)
            return testing::AssertionFailure() << "no pipe";

        const auto filter = "--gtest_filter=" + fullName;
        const auto child = fork();
        if (child < 0)
            return testing::AssertionFailure() << "no fork";

        if (child == 0)
        {
            dup2 (outputPipe[1], STDOUT_FILENO);
            dup2 (outputPipe[1], STDERR_FILENO);
            close (outputPipe[0]);
            execl ("/proc/self/exe", "alone", "--gtest_also_run_disabled_tests", filter.c_str(), (char*) nullptr);
            _exit (127);
        }

        // The output is read as it comes, so that the child never waits on
        // a full pipe.
        close (outputPipe[1]);
        std::string output;
        std::thread reader ([&]
        {
            char chunk[4096];
            for (ssize_t n; (n = read (outputPipe[0], chunk, sizeof (chunk))) > 0;)
                output.append (chunk, (size_t) n);
        });

        int status = 0;
        const auto ended = waitFor (child, status, timeLimit);
        reader.join();
        close (outputPipe[0]);

        if (! ended)
            return testing::AssertionFailure() << fullName << " still running after " << timeLimit.count() << " s:\n" << output;

        if (WIFSIGNALED (status) || WEXITSTATUS (status) != 0
            || output.find ("[  PASSED  ] 1 test.") == std::string::npos)
            return testing::AssertionFailure() << fullName << " did not pass alone:\n" << output;

        return testing::AssertionSuccess();
    }
}
