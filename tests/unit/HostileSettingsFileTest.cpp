#include "FreshProcess.h"
#include "Language.h"
#include "SettingsFileCheck.h"
#include "TemporaryHome.h"
#include "VelkorinAudioProcessor.h"
#include "VelkorinEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>

// Whatever stands where the settings file belongs, the first texts the
// plug-in draws must not wait on it: what is not a settings file as the
// plug-in writes one counts as no file (the locale decides), the language
// button still switches the language for the session, and the thing at that
// place is left as it was.

namespace
{
    namespace fs = std::filesystem;

    //==========================================================================
    std::string settingsText (const std::string& values, const std::string& documentType = {})
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n" + documentType + "<PROPERTIES>\n" + values
               + "</PROPERTIES>\n";
    }

    std::string valueLine (const std::string& name, const std::string& value)
    {
        return "  <VALUE name=\"" + name + "\" val=\"" + value + "\"/>\n";
    }

    const auto englishLine = valueLine ("lang", "1");

    // A value holding any text, escaped as the framework writes it.
    std::string valueLineHolding (const std::string& name, const juce::String& text)
    {
        juce::XmlElement value ("VALUE");
        value.setAttribute ("name", juce::String (name));
        value.setAttribute ("val", text);
        return "  " + value.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString() + "\n";
    }

    // An English settings file padded with blanks to exactly `size` bytes.
    std::string englishSettingsOfSize (std::size_t size)
    {
        const auto text = settingsText (englishLine);
        return settingsText (englishLine + std::string (size - text.size(), ' '));
    }

    // As many keys as the bound allows, each named with a long common prefix
    // (the framework compares every new key with all before it), and the
    // language last.
    std::string manyKeys()
    {
        const auto room = maximumSettingsFileSize - settingsText (englishLine).size();
        std::string values;

        for (int i = 0;; ++i)
        {
            const auto line = valueLine ("key" + std::to_string (1000000000000 + i), "x");
            if (values.size() + line.size() > room)
                break;
            values += line;
        }

        return settingsText (values + englishLine);
    }

    // Entities that refer to each other ten times over: the framework's
    // expansion of them never ends.
    const std::string endlessEntities =
        "<!ENTITY a \"aaaaaaaaaa\"> <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"> "
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"> <!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">";

    // The framework's binary form: magic, count, then each key and value as
    // null-terminated text.
    juce::MemoryBlock binaryEnglishSettings (const char* magic, bool compressed)
    {
        juce::MemoryOutputStream properties;
        properties.writeInt (1);
        properties.writeString ("lang");
        properties.writeString ("1");

        juce::MemoryOutputStream file;
        file.write (magic, 4);

        if (compressed)
        {
            juce::GZIPCompressorOutputStream zipped (file, 9);
            zipped.write (properties.getData(), properties.getDataSize());
        }
        else
        {
            file << properties.getMemoryBlock();
        }

        return file.getMemoryBlock();
    }

    //==========================================================================
    fs::path settingsPath (const TemporaryHome& home)
    {
        return home.settingsFile().getFullPathName().toStdString();
    }

    void writeText (const TemporaryHome& home, const std::string& text)
    {
        std::ofstream (settingsPath (home), std::ios::binary) << text;
    }

    void writeData (const TemporaryHome& home, const juce::MemoryBlock& data)
    {
        home.settingsFile().replaceWithData (data.getData(), data.getSize());
    }

    struct PlacementCase
    {
        const char* name;
        void (*place) (const TemporaryHome&);
        bool read; // a settings file the plug-in reads, holding "lang" 1
    };

    const PlacementCase placements[] = {
        { "WrittenByThePlugIn", [] (const TemporaryHome&)
          {
              const auto settings = openSettingsFile();
              settings->setValue (languageSettingKey, languageEnglish);
              settings->saveIfNeeded();
          }, true },
        { "ExactlyAtTheBound", [] (const TemporaryHome& home) { writeText (home, englishSettingsOfSize (maximumSettingsFileSize)); }, true },
        { "ManyKeysWithinTheBound", [] (const TemporaryHome& home) { writeText (home, manyKeys()); }, true },

        { "OneByteOverTheBound", [] (const TemporaryHome& home) { writeText (home, englishSettingsOfSize (maximumSettingsFileSize + 1)); }, false },
        { "DocumentTypeNamingAFile", [] (const TemporaryHome& home)
          {
              const auto entities = home.folder.getChildFile ("entities.dtd");
              entities.replaceWithText ("<!ENTITY x \"1\">");
              writeText (home, settingsText (valueLine ("lang", "&x;"),
                                             "<!DOCTYPE PROPERTIES SYSTEM \"" + entities.getFullPathName().toStdString() + "\">\n"));
          }, false },
        { "EntitiesThatNeverEnd", [] (const TemporaryHome& home)
          {
              writeText (home, settingsText (englishLine + valueLine ("other", "&d;"),
                                             "<!DOCTYPE PROPERTIES [" + endlessEntities + "]>\n"));
          }, false },
        { "DocumentTypeWithoutReferences", [] (const TemporaryHome& home)
          {
              writeText (home, settingsText (englishLine, "<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\">\n"));
          }, false },
        { "EscapedDocumentTypeInAValue", [] (const TemporaryHome& home)
          {
              // The framework parses such a value as a document of its own
              // when it writes the file.
              const auto document = "<!DOCTYPE x [" + endlessEntities + "]><x>&d;</x>";
              writeText (home, settingsText (englishLine + valueLineHolding ("other", document)));
          }, false },
        { "BinaryForm", [] (const TemporaryHome& home) { writeData (home, binaryEnglishSettings ("PROP", false)); }, false },
        { "CompressedBinaryForm", [] (const TemporaryHome& home) { writeData (home, binaryEnglishSettings ("CPRP", true)); }, false },
        { "Fifo", [] (const TemporaryHome& home) { ::mkfifo (settingsPath (home).c_str(), 0600); }, false },
        { "Folder", [] (const TemporaryHome& home) { fs::create_directory (settingsPath (home)); }, false },
        { "LinkToDevZero", [] (const TemporaryHome& home) { fs::create_symlink ("/dev/zero", settingsPath (home)); }, false },
    };

    //==========================================================================
    // What stands at a place, seen without opening anything but a regular
    // file: its kind, where a link leads, and a regular file's bytes.
    struct PlaceState
    {
        fs::file_type kind;
        fs::path linkTarget;
        std::string content;

        bool operator== (const PlaceState&) const = default;
    };

    PlaceState stateOf (const fs::path& place)
    {
        PlaceState state { fs::symlink_status (place).type(), {}, {} };

        if (state.kind == fs::file_type::symlink)
            state.linkTarget = fs::read_symlink (place);
        else if (state.kind == fs::file_type::regular)
        {
            std::ostringstream content;
            content << std::ifstream (place, std::ios::binary).rdbuf();
            state.content = content.str();
        }

        return state;
    }

    // The keys and values of a settings file in the framework's XML form.
    std::map<std::string, std::string> storedValues (const juce::File& file)
    {
        std::map<std::string, std::string> values;

        if (const auto xml = juce::parseXML (file))
            for (const auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                values[value->getStringAttribute ("name").toStdString()] = value->getStringAttribute ("val").toStdString();

        return values;
    }

    // Places the thing, then opens an editor, whose texts are the first the
    // process draws, and clicks its language button.
    std::string checkPlacement (const PlacementCase& c)
    {
        std::string failures;
        auto expect = [&failures] (bool ok, const std::string& what)
        {
            if (! ok)
                failures += what + "\n";
        };

        TemporaryHome home;
        TemporaryHome::setLocale (nullptr, nullptr, "es_ES.UTF-8");
        home.settingsFolder().createDirectory();
        c.place (home);

        // Only a file that is read is parsed here: a FIFO or a device would
        // stall the check itself.
        const auto before = stateOf (settingsPath (home));
        auto expectedValues = c.read ? storedValues (home.settingsFile()) : std::map<std::string, std::string>();
        expectedValues["lang"] = "0";

        VelkorinAudioProcessor processor;
        VelkorinEditor editor (processor);
        const auto first = editor.languageButton.getButtonText().toStdString();
        expect (first == (c.read ? "EN" : "ES"), "first language " + first);

        editor.languageButton.onClick();
        const auto toggled = editor.languageButton.getButtonText().toStdString();
        expect (toggled != first && isEnglish() == (toggled == "EN"), "after the click " + toggled);

        if (c.read)
            expect (storedValues (home.settingsFile()) == expectedValues, "the click did not store the language");
        else
            expect (stateOf (settingsPath (home)) == before, "the click changed what stands at the place");

        return failures;
    }

    void PrintTo (const PlacementCase& c, std::ostream* os) { *os << c.name; }

    class HostileSettingsFile : public ::testing::TestWithParam<PlacementCase> {};
}

TEST_P (HostileSettingsFile, FirstTextsAndTheLanguageButtonDoNotWaitOnIt)
{
    const auto placement = GetParam();
    expectPassesInFreshProcess ([placement] { return checkPlacement (placement); }, 20);
}

INSTANTIATE_TEST_SUITE_P (Placements, HostileSettingsFile, ::testing::ValuesIn (placements),
                          [] (const auto& info) { return std::string (info.param.name); });
