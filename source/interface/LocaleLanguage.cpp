#include "LocaleLanguage.h"

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <cstdlib>
 #include <string_view>
#endif

#if JUCE_WINDOWS

juce::String userLanguageCode()
{
    WCHAR code[256] = {};

    if (GetLocaleInfoW (LOCALE_USER_DEFAULT, LOCALE_SISO639LANGNAME, code, 255) <= 0)
        return "en";

    return juce::String (code);
}

#else

// POSIX systems name the user's locale in the environment, most specific
// first; an empty variable counts as unset. The language code is the part of
// a name such as "es_ES.UTF-8@euro" before its territory, codeset and
// modifier. The variable may hold any bytes, so the code is cut from them
// and decoded within its length.
juce::String userLanguageCode()
{
    for (const auto* variable : { "LC_ALL", "LC_MESSAGES", "LANG" })
    {
        const auto* value = std::getenv (variable);

        if (value == nullptr || *value == 0)
            continue;

        const std::string_view name (value);
        const auto code = name.substr (0, name.find_first_of ("_.@"));
        return juce::String::fromUTF8 (code.data(), static_cast<int> (code.size()));
    }

    return "en";
}

#endif
