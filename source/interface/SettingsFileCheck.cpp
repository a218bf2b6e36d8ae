#include "SettingsFileCheck.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace
{
    std::filesystem::path toPath (const juce::File& file)
    {
        const auto* utf8 = file.getFullPathName().toRawUTF8();
        return std::filesystem::path (std::u8string (reinterpret_cast<const char8_t*> (utf8)));
    }

    // The framework reads a binary form when the file starts with its magic
    // number, so only text that starts as XML goes through. A document type
    // may name other files for the framework to read, and its expansion of
    // entities that refer to one another may never end, also in a value that
    // it parses as a document of its own when it saves. The plug-in writes
    // neither a document type nor any reference ("&"), so a file holding one
    // is not its own.
    bool isPlainXml (std::string_view text)
    {
        constexpr std::string_view byteOrderMark = "\xef\xbb\xbf";

        if (text.starts_with (byteOrderMark))
            text.remove_prefix (byteOrderMark.size());

        const auto start = text.find_first_not_of (" \t\r\n");

        return start != std::string_view::npos
            && text[start] == '<'
            && text.find ("<!DOCTYPE") == std::string_view::npos
            && text.find ('&') == std::string_view::npos;
    }
}

bool isSafeSettingsFile (const juce::File& file)
{
    std::error_code error;
    const auto type = std::filesystem::status (toPath (file), error).type();

    if (type == std::filesystem::file_type::not_found)
        return true;

    // Opening anything else may wait for good (a FIFO waits for a writer) or
    // read without end (a device).
    if (type != std::filesystem::file_type::regular)
        return false;

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return false;

    // One byte more than the bound tells a file that is too long, whatever
    // size it claimed a moment ago.
    juce::MemoryBlock content;
    stream.readIntoMemoryBlock (content, (juce::pointer_sized_int) maximumSettingsFileSize + 1);

    return content.getSize() <= maximumSettingsFileSize
        && isPlainXml ({ static_cast<const char*> (content.getData()), content.getSize() });
}
