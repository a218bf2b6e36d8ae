// Writes arbitrary bytes where the plug-in keeps its settings file, then does
// what the plug-in does with it: the first text drawn asks for the language,
// which reads the file through its check and the framework, and the language
// button stores the other language. None of it may crash, hang or touch
// memory it does not own. A file the check refuses must be neither read (the
// locale, Spanish here, decides the language) nor written over; any other
// file must afterwards be one the framework reads back with the language
// the button stored.
//
// The seeds (settings-corpus/, written by make_settings_corpus.py) are the
// file as the plug-in writes it, the other kinds of file the check tells
// apart, and the files this fuzzer found faults with; the dictionary
// (settings.dict) holds the tokens of the framework's XML format and bytes
// that are not UTF-8.

#include "Language.h"
#include "SettingsFileCheck.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace
{
    // Where the plug-in keeps its settings file, below a home folder of this
    // process's own: the real user's settings are never touched, and each
    // job of a parallel run has a file of its own.
    juce::File settingsFile;
    std::filesystem::path temporaryHome;

    // A fresh folder, in memory where the system offers one: the framework
    // syncs each file it saves to the disk, which would bound the run's speed
    // by the disk's, and by whatever else writes to it.
    std::filesystem::path makeTemporaryHome()
    {
        for (const auto& parent : { std::filesystem::path ("/dev/shm"), std::filesystem::temp_directory_path() })
        {
            auto folder = (parent / "velkorin-settings-fuzz-XXXXXX").string();

            if (::mkdtemp (folder.data()) != nullptr)
                return folder;
        }

        std::abort();
    }

    void write (const std::uint8_t* data, std::size_t size)
    {
        std::ofstream (settingsFile.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc)
            .write (reinterpret_cast<const char*> (data), (std::streamsize) size);
    }

    std::string bytesOfTheSettingsFile()
    {
        std::ifstream stream (settingsFile.getFullPathName().toStdString(), std::ios::binary);
        return { std::istreambuf_iterator<char> (stream), std::istreambuf_iterator<char>() };
    }

    // The language as the framework itself reads it from the file, without
    // the check or the cache in between.
    juce::String storedLanguage()
    {
        juce::PropertiesFile::Options options;
        options.doNotSave = true;
        return juce::PropertiesFile (settingsFile, options).getValue (languageSettingKey);
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    temporaryHome = makeTemporaryHome();
    std::atexit ([] { std::error_code ignored; std::filesystem::remove_all (temporaryHome, ignored); });

    ::setenv ("HOME", temporaryHome.c_str(), 1);

    // A Spanish locale: the interface is in English only when English was
    // read from the file.
    ::unsetenv ("LC_ALL");
    ::unsetenv ("LC_MESSAGES");
    ::setenv ("LANG", "es_ES.UTF-8", 1);

    // Nothing stands at the place yet, so the plug-in's settings object
    // names it.
    settingsFile = openSettingsFile()->getFile();

    if (settingsFile == juce::File() || ! settingsFile.getParentDirectory().createDirectory())
        std::abort();

    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    write (data, size);
    const auto letThrough = isSafeSettingsFile (settingsFile);

    // The first text drawn after the plug-in is loaded. Nothing is read
    // from a refused file: the locale decides.
    cachedLanguage.store (-1);
    const auto english = isEnglish();

    if (! letThrough && english)
        std::abort();

    // The language button: the other language, stored at once.
    const auto chosen = english ? languageSpanish : languageEnglish;
    cachedLanguage.store (chosen);
    {
        const auto settings = openSettingsFile();
        settings->setValue (languageSettingKey, chosen);
        settings->saveIfNeeded();
    }

    // A file that was let through now holds the choice; a refused one is
    // as it was.
    if (letThrough)
    {
        if (storedLanguage() != juce::String (chosen))
            std::abort();
    }
    else if (bytesOfTheSettingsFile() != std::string_view (reinterpret_cast<const char*> (data), size))
    {
        std::abort();
    }

    return 0;
}
