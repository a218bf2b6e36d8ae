#include "SettingsFileCheck.h"

#include <cstring>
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

    // A document type may name other files for the framework to read, and its
    // expansion of entities that refer to one another may never end. The
    // framework never writes one: it writes every "<" and "&" inside a value
    // as a reference ("&lt;", "&amp;").
    constexpr std::u32string_view documentTypeStart = U"<!DOCTYPE";

    // Every character of these bytes as the framework's parser decodes them,
    // where an overlong form of "<" is a "<" too. The parser reads the file's
    // bytes as they stand, with a zero after them; it stops at a character
    // that decodes to zero in some places and steps over it in others, so
    // the decoding goes on to the last byte. The framework's decoder never
    // reads past a zero byte, which the copy ends with.
    std::u32string decodedAsTheParserReadsIt (std::string_view bytes)
    {
        const std::string terminated (bytes);
        const auto* const end = terminated.data() + terminated.size();
        std::u32string decoded;

        for (juce::CharPointer_UTF8 character (terminated.data()); character.getAddress() < end;)
            decoded += static_cast<char32_t> (character.getAndAdvance());

        return decoded;
    }

    bool holdsADocumentType (std::string_view bytes)
    {
        return decodedAsTheParserReadsIt (bytes).find (documentTypeStart) != std::u32string::npos;
    }

    // The framework parses each value it holds as a document of its own when
    // it saves, to keep one that is XML as XML. A value holding a document
    // type written with references ("&lt;!DOCTYPE") would have its entities
    // expanded there. Such a value comes from the "val" attribute of an
    // element in the file's root; what it reads from a value's child element
    // it writes out itself, with "<" written as a reference again.
    bool holdsAValueWithADocumentType (const juce::XmlElement& root)
    {
        for (const auto* value : root.getChildIterator())
        {
            const auto text = value->getStringAttribute ("val");

            if (holdsADocumentType ({ text.toRawUTF8(), std::strlen (text.toRawUTF8()) }))
                return true;
        }

        return false;
    }

    bool isSettingsText (std::string_view text)
    {
        constexpr std::string_view byteOrderMark = "\xef\xbb\xbf";

        if (text.starts_with (byteOrderMark))
            text.remove_prefix (byteOrderMark.size());

        // Blanks and zero bytes alone, as a crash, a full disk or a lost write
        // may leave the file: the framework reads no key from it, and the
        // next save writes over it, as over a missing file.
        constexpr std::string_view blanksAndZeros (" \t\r\n\0", 5);
        const auto start = text.find_first_not_of (blanksAndZeros);

        if (start == std::string_view::npos)
            return true;

        // The framework reads a binary form when the file starts with its
        // magic number, and UTF-16 text after that byte-order mark; the
        // plug-in writes neither, only XML in UTF-8.
        if (text[start] != '<')
            return false;

        if (holdsADocumentType (text))
            return false;

        // Without a document type the parser expands only the references the
        // framework writes itself. Text that does not parse gives no keys, and
        // the next save writes over it. The parser is given the file's bytes
        // as they stand, as the framework gives them when it reads the file.
        const auto document = juce::parseXML (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));
        return document == nullptr || ! holdsAValueWithADocumentType (*document);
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
        && isSettingsText ({ static_cast<const char*> (content.getData()), content.getSize() });
}
