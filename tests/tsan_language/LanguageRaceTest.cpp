#include "Language.h"

#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    // Runs `readers` threads that ask for the language until `stop` is set,
    // counting English answers, while `meanwhile` runs on this thread.
    template <typename Meanwhile>
    int readConcurrently (int readers, Meanwhile&& meanwhile)
    {
        std::atomic<bool> start { false }, stop { false };
        std::atomic<int> englishAnswers { 0 };
        std::vector<std::thread> threads;

        for (int r = 0; r < readers; ++r)
        {
            threads.emplace_back ([&]
            {
                while (! start)
                    std::this_thread::yield();

                do
                {
                    if (isEnglish() && tr ("hola", "hello") == "hello")
                        ++englishAnswers;
                }
                while (! stop);
            });
        }

        start = true;
        meanwhile();
        stop = true;

        for (auto& t : threads)
            t.join();

        return englishAnswers.load();
    }
}

// Views on several threads ask for the language while the language button
// stores a new one; the first readers all find the cache empty and read the
// settings file at the same time, each through its own settings object. A
// reader still busy with the file when the button stores its choice must not
// overwrite that choice with the older value of the file.
TEST (LanguageRace, ReadersAndAToggleShareThePreferenceWithoutRaces)
{
    TemporaryHome home;
    TemporaryHome::setLocale (nullptr, nullptr, "es_ES.UTF-8");
    home.writeLanguage ("1");

    for (int round = 0; round < 20; ++round)
    {
        cachedLanguage.store (-1);

        readConcurrently (4, []
        {
            for (int toggle = 0; toggle < 20; ++toggle)
            {
                cachedLanguage.exchange (toggle % 2 == 0 ? languageEnglish : languageSpanish);
                std::this_thread::yield();
            }
        });

        ASSERT_EQ (cachedLanguage.load(), languageSpanish) << "round " << round;
        ASSERT_FALSE (isEnglish());
    }

    cachedLanguage.store (-1);
}

// A negative stored value is never cached: every reader reads the file at
// every call, all at once.
TEST (LanguageRace, UncachedReadsRunInParallel)
{
    TemporaryHome home;
    TemporaryHome::setLocale (nullptr, nullptr, "en_US.UTF-8");
    home.writeLanguage ("-1");
    cachedLanguage.store (-1);

    const auto english = readConcurrently (4, [] { std::this_thread::sleep_for (std::chrono::milliseconds (100)); });

    EXPECT_EQ (english, 0);
    EXPECT_LT (cachedLanguage.load(), 0);
    cachedLanguage.store (-1);
}
