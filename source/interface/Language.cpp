#include "Language.h"

#include "LocaleLanguage.h"
#include "SettingsFileCheck.h"

std::atomic<std::int32_t> cachedLanguage { -1 };

namespace
{
    std::int32_t localeDefaultLanguage()
    {
        return userLanguageCode().startsWithIgnoreCase ("es") ? languageSpanish : languageEnglish;
    }
}

std::unique_ptr<juce::PropertiesFile> openSettingsFile()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Velkorin";
    options.filenameSuffix = ".settings";
    options.folderName = "Obrenquistal";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    options.millisecondsBeforeSaving = -1;

    const auto file = options.getDefaultFile();

    if (isSafeSettingsFile (file))
        return std::make_unique<juce::PropertiesFile> (file, options);

    // What stands at the settings' place is not a file this plug-in wrote:
    // the settings object keeps no file, so nothing is read from that place
    // or written over it, and a new language lasts for this session only.
    return std::make_unique<juce::PropertiesFile> (juce::File(), options);
}

bool isEnglish()
{
    const auto cached = cachedLanguage.load();

    if (cached >= 0)
        return cached == languageEnglish;

    // Nothing is locked here: two threads that both find the cache empty
    // each read the file and store what they read, which is the same value.
    const auto language = [] {
        const auto settings = openSettingsFile();
        return settings->getIntValue (languageSettingKey, localeDefaultLanguage());
    }();

    // The value read is stored only while the cache still holds what was
    // found empty: a choice that the language button stored during the read
    // is newer than the file and must not be overwritten.
    auto current = cached;

    if (cachedLanguage.compare_exchange_strong (current, language))
        return language == languageEnglish;

    return current == languageEnglish;
}

juce::String tr (const char* spanish, const char* english)
{
    const auto* chosen = isEnglish() ? english : spanish;
    return chosen != nullptr ? juce::String::fromUTF8 (chosen) : juce::String();
}
