#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstdint>
#include <memory>

// The interface language, one preference for the whole process: 1 English,
// any other value of 0 or more Spanish, negative while it has not been read
// from the settings file yet.
extern std::atomic<std::int32_t> cachedLanguage;

constexpr std::int32_t languageSpanish = 0;
constexpr std::int32_t languageEnglish = 1;

// The settings file's key that holds the language.
inline constexpr const char* languageSettingKey = "lang";

// Opens the per-user settings file, loading the keys it holds. It is written
// only by an explicit save, or when it is destroyed with a change unwritten.
// When something other than a settings file stands at its place (see
// isSafeSettingsFile), the object has no file: it holds no keys and every
// save fails.
std::unique_ptr<juce::PropertiesFile> openSettingsFile();

// True when the interface is in English. Reads the settings file (and the
// user's locale for its default) only while the preference is not cached.
bool isEnglish();

// The English or the Spanish text, by isEnglish(); a null text gives an empty
// string.
juce::String tr (const char* spanish, const char* english);
