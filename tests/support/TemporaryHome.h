#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

// Points the user's home folder, where the settings file lives, at a fresh
// temporary folder and clears the locale variables, for the lifetime of the
// object; the previous environment comes back afterwards. Never touches the
// real user's settings.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("velkorin-home-" + juce::String (::getpid()), {}, false);
        folder.createDirectory();

        for (auto& variable : saved)
            variable.value = read (variable.name);

        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        setLocale (nullptr, nullptr, nullptr);
    }

    ~TemporaryHome()
    {
        for (const auto& variable : saved)
            write (variable.name, variable.value ? variable.value->c_str() : nullptr);

        folder.deleteRecursively();
    }

    // Sets or clears (nullptr) the locale variables that name the language.
    static void setLocale (const char* lcAll, const char* lcMessages, const char* lang)
    {
        write ("LC_ALL", lcAll);
        write ("LC_MESSAGES", lcMessages);
        write ("LANG", lang);
    }

    juce::File settingsFolder() const   { return folder.getChildFile ("Obrenquistal"); }
    juce::File settingsFile() const     { return settingsFolder().getChildFile ("Velkorin.settings"); }

    // Writes a settings file holding exactly the given text.
    void writeSettings (const juce::String& content) const
    {
        settingsFolder().createDirectory();
        settingsFile().replaceWithText (content);
    }

    // Writes a settings file in the framework's XML format with "lang" set
    // to the given text.
    void writeLanguage (const juce::String& value) const
    {
        writeSettings ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n  <VALUE name=\"lang\" val=\""
                       + value + "\"/>\n</PROPERTIES>\n");
    }

    juce::File folder;

private:
    struct SavedVariable
    {
        const char* name;
        std::optional<std::string> value;
    };

    SavedVariable saved[4] { { "HOME", {} }, { "LC_ALL", {} }, { "LC_MESSAGES", {} }, { "LANG", {} } };

    static std::optional<std::string> read (const char* name)
    {
        if (const auto* value = std::getenv (name))
            return std::string (value);

        return std::nullopt;
    }

    static void write (const char* name, const char* value)
    {
        if (value != nullptr)
            ::setenv (name, value, 1);
        else
            ::unsetenv (name);
    }
};
