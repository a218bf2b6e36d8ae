/*
 * Tests how isEnglish picks and caches the language, and how the settings file is opened and
 * saved. cachedLanguage holds an integer: 1 means English, any other non-negative value means
 * Spanish, and a negative value means "not read", so the next call reads again. A read takes the
 * "lang" value from the settings file when one is usable; otherwise it falls back to the locale
 * from LC_ALL, LC_MESSAGES and LANG in that order. The fixture resets the cache around every test
 * and gives each test a TemporaryHome. The table test covers file and locale combinations, while
 * the other tests cover caching, file preservation, tr and saving.
 */
#include "Language.h"

#include "TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
    // Values for the three locale variables; nullptr leaves a variable unset.
    struct LocaleCase
    {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
    };

    // Only LANG is set in these two cases.
    constexpr LocaleCase spanishLocale { nullptr, nullptr, "es_ES.UTF-8" };
    constexpr LocaleCase englishLocale { nullptr, nullptr, "en_US.UTF-8" };

    struct LanguageCase
    {
        const char* name;
        const char* storedValue; // the text under "lang", or nullptr for no file
        LocaleCase locale;
        bool english;
        // The value expected in cachedLanguage after the first call.
        int cached;
    };

    class LanguagePreference : public ::testing::Test
    {
    protected:
        // Resets to -1 before and after each test, so every test starts unread and leaves no
        // cached language behind.
        void SetUp() override       { cachedLanguage.store (-1); }
        void TearDown() override    { cachedLanguage.store (-1); }

        void useLocale (LocaleCase l) { TemporaryHome::setLocale (l.lcAll, l.lcMessages, l.lang); }

        TemporaryHome home;
    };

    class LanguageTable : public LanguagePreference,
                          public ::testing::WithParamInterface<LanguageCase> {};
}

//==============================================================================
TEST_P (LanguageTable, ReadsTheFileOrTheLocaleOnce)
{
    const auto& c = GetParam();
    useLocale (c.locale);

    if (c.storedValue != nullptr)
        home.writeLanguage (c.storedValue);

    // Called twice with the cache checked in between: the second call must give the same answer
    // from the cached value.
    EXPECT_EQ (isEnglish(), c.english);
    EXPECT_EQ (cachedLanguage.load(), c.cached);
    EXPECT_EQ (isEnglish(), c.english);
}

// Worked cases: "ES" in capitals counts as Spanish, but "et_EE" counts as English, so a leading
// "e" alone is not enough. LC_ALL beats LC_MESSAGES, which beats LANG, and empty variables count
// as unset, so LANG=es_AR decides. On the file side, " 1st" reads as 1, "english" has no digits
// and gives 0, "2" stays cached as 2 and means Spanish, and "-1" is left uncached.
INSTANTIATE_TEST_SUITE_P (FilesAndLocales, LanguageTable, ::testing::Values (
    LanguageCase { "NoFileSpanishLocale", nullptr, spanishLocale, false, 0 },
    LanguageCase { "NoFileSpanishInCapitals", nullptr, { nullptr, nullptr, "ES" }, false, 0 },
    LanguageCase { "NoFileSpanishMexico", nullptr, { "es_MX.UTF-8", nullptr, nullptr }, false, 0 },
    LanguageCase { "NoFileEnglishLocale", nullptr, englishLocale, true, 1 },
    LanguageCase { "NoFileFrenchLocale", nullptr, { nullptr, nullptr, "fr_FR.UTF-8" }, true, 1 },
    LanguageCase { "NoFileEstonianLocale", nullptr, { nullptr, nullptr, "et_EE.UTF-8" }, true, 1 },
    LanguageCase { "NoFilePosixLocale", nullptr, { nullptr, nullptr, "C" }, true, 1 },
    LanguageCase { "NoFileNoLocale", nullptr, { nullptr, nullptr, nullptr }, true, 1 },
    LanguageCase { "LcAllOverridesTheOthers", nullptr, { "fr_FR", "es_ES", "es_ES" }, true, 1 },
    LanguageCase { "LcMessagesOverridesLang", nullptr, { nullptr, "es_ES@euro", "en_GB" }, false, 0 },
    LanguageCase { "EmptyVariablesCountAsUnset", nullptr, { "", "", "es_AR" }, false, 0 },
    LanguageCase { "EnglishFileOnSpanishLocale", "1", spanishLocale, true, 1 },
    LanguageCase { "SpanishFileOnEnglishLocale", "0", englishLocale, false, 0 },
    LanguageCase { "TwoMeansSpanish", "2", englishLocale, false, 2 },
    LanguageCase { "TextWithoutDigitsMeansSpanish", "english", englishLocale, false, 0 },
    LanguageCase { "LeadingSpaceAndTrailingText", " 1st", spanishLocale, true, 1 },
    LanguageCase { "NegativeMeansSpanishUncached", "-1", englishLocale, false, -1 }),
    [] (const auto& info) { return std::string (info.param.name); });

// The cases above give "lang" values; these give whole files.
TEST_F (LanguagePreference, FilesWithoutAUsableKeyGiveTheLocaleDefault)
{
    // Whole files with no usable key: empty, not XML, unclosed XML, the wrong root tag, the key in
    // the wrong case, only another key, and bytes that are not text. Each one must fall back to
    // the locale.
    const char* files[] = {
        "",
        "lang=1",
        "<PROPERTIES><VALUE name=\"lang\" val=\"1\"",
        "<SETTINGS><VALUE name=\"lang\" val=\"1\"/></SETTINGS>",
        "<PROPERTIES><VALUE name=\"Lang\" val=\"1\"/></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"other\" val=\"1\"/></PROPERTIES>",
        "\xff\xfe\x00\x01 not a settings file",
    };

    for (const auto* locale : { "es_ES.UTF-8", "en_US.UTF-8" })
    {
        for (const auto* content : files)
        {
            // Clears the cache for every file; otherwise the first read would answer for all later
            // ones.
            cachedLanguage.store (-1);
            TemporaryHome::setLocale (nullptr, nullptr, locale);
            home.writeSettings (juce::String::fromUTF8 (content));

            // English is expected exactly when the locale starts with "en".
            EXPECT_EQ (isEnglish(), juce::String (locale).startsWith ("en")) << locale << ": " << content;
        }
    }
}

TEST_F (LanguagePreference, UnreadableFileGivesTheLocaleDefault)
{
    useLocale (spanishLocale);
    // A folder at the settings file's path makes the read fail, so the Spanish locale decides and
    // 0 is cached.
    home.settingsFile().createDirectory(); // a folder where the file should be

    EXPECT_FALSE (isEnglish());
    EXPECT_EQ (cachedLanguage.load(), 0);
}

TEST_F (LanguagePreference, ReadingCreatesNoFileOrFolder)
{
    useLocale (englishLocale);

    EXPECT_TRUE (isEnglish());
    EXPECT_FALSE (home.settingsFolder().exists());

    juce::Array<juce::File> children;
    // A recursive search of the temporary home must find nothing at all after a read.
    EXPECT_EQ (home.folder.findChildFiles (children, juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no), 0);
}

TEST_F (LanguagePreference, ReadingLeavesAnExistingFileUntouched)
{
    useLocale (englishLocale);
    // The trailing comment and the fixed modification time would reveal any rewrite of the file by
    // a read.
    home.writeSettings ("<PROPERTIES>\n<VALUE name=\"lang\" val=\"0\"/>\n</PROPERTIES>\n<!-- kept -->\n");
    juce::MemoryBlock before;
    home.settingsFile().loadFileAsData (before);
    const auto written = juce::Time (2001, 0, 1, 0, 0);
    home.settingsFile().setLastModificationTime (written);

    EXPECT_FALSE (isEnglish());
    // Clearing the cache forces a second read of the same file, which must not write either.
    cachedLanguage.store (-1);
    EXPECT_FALSE (isEnglish());

    juce::MemoryBlock after;
    home.settingsFile().loadFileAsData (after);
    EXPECT_EQ (after, before);
    EXPECT_EQ (home.settingsFile().getLastModificationTime(), written);
}

// Once a value is cached, later changes to the file or the locale are ignored, even deleting the
// file.
TEST_F (LanguagePreference, CacheHoldsAcrossCallsOnceRead)
{
    useLocale (spanishLocale);
    home.writeLanguage ("1");
    ASSERT_TRUE (isEnglish());

    home.writeLanguage ("0");
    useLocale (englishLocale);
    EXPECT_TRUE (isEnglish());

    home.settingsFile().deleteFile();
    useLocale (spanishLocale);
    EXPECT_TRUE (isEnglish());
    EXPECT_EQ (cachedLanguage.load(), 1);
}

// A stored negative value leaves the cache unread, so each call reads the file again; once the
// file says "1", that value is read and cached.
TEST_F (LanguagePreference, NegativeValueReadsTheFileAtEveryCall)
{
    useLocale (englishLocale);
    home.writeLanguage ("-1");

    EXPECT_FALSE (isEnglish());
    EXPECT_FALSE (isEnglish());
    EXPECT_LT (cachedLanguage.load(), 0);

    home.writeLanguage ("1");
    EXPECT_TRUE (isEnglish());
    EXPECT_EQ (cachedLanguage.load(), 1);
}

// A value set directly in the cache wins over both the file and the locale; 7, like 2, counts as
// Spanish.
TEST_F (LanguagePreference, StoredValueAnswersWithoutReading)
{
    useLocale (spanishLocale);
    home.writeLanguage ("0");

    cachedLanguage.store (1);
    EXPECT_TRUE (isEnglish());

    useLocale (englishLocale);
    home.writeLanguage ("1");

    cachedLanguage.store (0);
    EXPECT_FALSE (isEnglish());

    cachedLanguage.store (7);
    EXPECT_FALSE (isEnglish());
}

//==============================================================================
TEST_F (LanguagePreference, TrPicksByLanguageAndToleratesNull)
{
    // tr takes the Spanish text first and the English text second, and a null for the chosen
    // language gives an empty String.
    cachedLanguage.store (1);
    EXPECT_EQ (tr ("Hola", "Hello"), "Hello");
    EXPECT_EQ (tr ("Hola", nullptr), juce::String());

    cachedLanguage.store (0);
    EXPECT_EQ (tr ("Se\xc3\xb1" "al", "Signal"), juce::String::fromUTF8 ("Se\xc3\xb1" "al"));
    // A length of 5 shows the Spanish text was decoded as UTF-8, with the two-byte letter counted
    // as one character.
    EXPECT_EQ (tr ("Se\xc3\xb1" "al", "Signal").length(), 5);
    EXPECT_EQ (tr (nullptr, "Signal"), juce::String());
}

// With the cache unread, tr triggers the same read as isEnglish and caches its result.
TEST_F (LanguagePreference, TrReadsThePreferenceWhenNotCached)
{
    useLocale (spanishLocale);
    EXPECT_EQ (tr ("ahora", "now"), "ahora");
    EXPECT_EQ (cachedLanguage.load(), 0);
}

//==============================================================================
TEST_F (LanguagePreference, SettingsFileLivesInTheMakersFolder)
{
    // Opening the settings object only points at the file: nothing is created, and there is
    // nothing to save yet.
    const auto settings = openSettingsFile();
    EXPECT_EQ (settings->getFile(), home.settingsFile());

    EXPECT_FALSE (home.settingsFile().exists());
    EXPECT_FALSE (settings->needsToBeSaved());
}

TEST_F (LanguagePreference, SettingsAreWrittenOnlyBySaveOrDestruction)
{
    // The "other" key must survive when the language is added.
    home.writeSettings ("<PROPERTIES><VALUE name=\"other\" val=\"kept\"/></PROPERTIES>");

    {
        const auto settings = openSettingsFile();
        // setValue alone does not touch the disk; only saveIfNeeded writes, and it returns true on
        // success.
        settings->setValue (languageSettingKey, languageEnglish);
        EXPECT_FALSE (home.settingsFile().loadFileAsString().contains ("lang"));
        EXPECT_TRUE (settings->saveIfNeeded());
    }

    const auto xml = juce::parseXML (home.settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));

    const auto* lang = xml->getChildByAttribute ("name", "lang");
    ASSERT_NE (lang, nullptr);
    EXPECT_TRUE (lang->hasTagName ("VALUE"));
    EXPECT_EQ (lang->getStringAttribute ("val"), "1");
    EXPECT_NE (xml->getChildByAttribute ("name", "other"), nullptr);

    {
        // No explicit save here: destroying the object writes the new value, as the check after
        // the scope shows.
        const auto settings = openSettingsFile();
        settings->setValue (languageSettingKey, languageSpanish);
    }

    EXPECT_EQ (juce::parseXML (home.settingsFile())->getChildByAttribute ("name", "lang")->getStringAttribute ("val"), "0");
}

TEST_F (LanguagePreference, UnwritableFolderFailsQuietly)
{
    useLocale (spanishLocale);
    // A file stands where the folder should be, so reading fails and the Spanish locale decides.
    home.settingsFolder().replaceWithText ("a file where the folder should be");

    EXPECT_FALSE (isEnglish());

    {
        const auto settings = openSettingsFile();
        settings->setValue (languageSettingKey, languageEnglish);
        // The failed save returns false, and the change stays marked as needing a save.
        EXPECT_FALSE (settings->saveIfNeeded());
        EXPECT_TRUE (settings->needsToBeSaved());
    } // destroying it tries once more and fails quietly too

    // The file in the folder's place is left as it was.
    EXPECT_TRUE (home.settingsFolder().existsAsFile());
    EXPECT_EQ (home.settingsFolder().loadFileAsString(), "a file where the folder should be");
}
