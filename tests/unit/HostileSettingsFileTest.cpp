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
// framework writes one counts as no file (the locale decides), the language
// button still switches the language for the session, and the thing at that
// place is left as it was. A blank file counts as no file too, but the
// button's choice is written over it and holds at the next start; a settings
// file, with whatever values the framework writes, is read and written again.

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

    // A value holding the characters that the framework writes as references,
    // and the language written as one: "&#49;" is "1".
    const auto referencesLines = valueLine ("title", "Tom &amp; Jerry &gt; &lt;b&gt; &quot;quoted&quot; &apos;s &#250;&#x20AC;")
                                 + valueLine ("lang", "&#49;");

    // What an earlier or later version may have stored beside the language,
    // written by the framework: every character it writes as a reference, and
    // a value that is XML, which it writes as an element of its own.
    void writeAwkwardValuesAndEnglish()
    {
        const auto settings = openSettingsFile();
        settings->setValue ("quotes", "\"double\" and 'single'");
        settings->setValue ("markup", "Tom & Jerry <are> friends");
        settings->setValue ("accented", juce::String::fromUTF8 ("canci\xc3\xb3n, \xc3\xb1" "and\xc3\xba, 440\xe2\x80\xaf" "Hz \xe2\x82\xac"));
        settings->setValue ("lines", "one\ntwo\r\n\tthree");
        settings->setValue ("reference", "&lt; is written as &amp;lt;");
        settings->setValue ("xml", "<window x=\"10\" title=\"a &amp; b\"><pane>text &lt;here&gt;</pane></window>");
        settings->setValue (languageSettingKey, languageEnglish);
        settings->saveIfNeeded();
    }

    // The text with each character that is markup written as a numeric
    // character reference, which the framework does not write but reads.
    std::string withCharacterReferences (const std::string& text)
    {
        std::string written;
        for (const char c : text)
            written += std::string ("<>&\"").find (c) != std::string::npos ? "&#" + std::to_string ((int) c) + ";" : std::string (1, c);
        return written;
    }

    // An English settings file padded with blanks to exactly `size` bytes.
    std::string englishSettingsOfSize (std::size_t size)
    {
        const auto text = settingsText (englishLine);
        return settingsText (englishLine + std::string (size - text.size(), ' '));
    }

    // Bytes that are not UTF-8 early in a long value, before the language:
    // the parser's decoder reads a lone continuation byte, a lead byte
    // followed by ASCII and an overlong zero each as a zero character. Text
    // sized up to that character and copied up to the real zero byte would
    // be written thousands of bytes past its block, far enough for the
    // allocator to notice without a sanitizer.
    std::string settingsWithBytesEarlyInALongValue (const std::string& bytes)
    {
        return "<PROPERTIES>" + valueLine ("note", bytes + std::string (12000, 'a')) + englishLine + "</PROPERTIES>\n";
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

    enum class Outcome
    {
        read,            // a settings file the plug-in reads, holding "lang" 1
        countsAsMissing, // nothing is read, and the next save writes over it
        refused          // nothing is read, and nothing is written over it
    };

    struct PlacementCase
    {
        const char* name;
        void (*place) (const TemporaryHome&);
        Outcome outcome;
    };

    constexpr auto read = Outcome::read;
    constexpr auto countsAsMissing = Outcome::countsAsMissing;
    constexpr auto refused = Outcome::refused;

    const PlacementCase placements[] = {
        { "WrittenByThePlugIn", [] (const TemporaryHome&)
          {
              const auto settings = openSettingsFile();
              settings->setValue (languageSettingKey, languageEnglish);
              settings->saveIfNeeded();
          }, read },
        { "WrittenWithAwkwardValues", [] (const TemporaryHome&) { writeAwkwardValuesAndEnglish(); }, read },
        { "ReferencesInValues", [] (const TemporaryHome& home) { writeText (home, settingsText (referencesLines)); }, read },
        { "AValueOfMixedXml", [] (const TemporaryHome& home)
          {
              // The framework keeps a value that is XML as one line of text:
              // an element that follows text and holds elements of its own.
              writeText (home, settingsText ("  <VALUE name=\"window\"><window>title <pane><b/></pane> end</window></VALUE>\n" + englishLine));
          }, read },
        { "ExactlyAtTheBound", [] (const TemporaryHome& home) { writeText (home, englishSettingsOfSize (maximumSettingsFileSize)); }, read },
        { "ManyKeysWithinTheBound", [] (const TemporaryHome& home) { writeText (home, manyKeys()); }, read },

        { "Empty", [] (const TemporaryHome& home) { writeText (home, ""); }, countsAsMissing },
        { "Blank", [] (const TemporaryHome& home) { writeText (home, "  \n\t\r\n \n"); }, countsAsMissing },
        { "ByteOrderMarkOnly", [] (const TemporaryHome& home) { writeText (home, "\xef\xbb\xbf"); }, countsAsMissing },
        { "ByteOrderMarkAndBlanks", [] (const TemporaryHome& home) { writeText (home, "\xef\xbb\xbf\r\n  \r\n"); }, countsAsMissing },

        { "ZeroBytes", [] (const TemporaryHome& home) { writeText (home, std::string (4096, '\0')); }, countsAsMissing },
        { "ZeroBytesAndBlanks", [] (const TemporaryHome& home) { writeText (home, std::string ("\0\0 \n\0\r\n\t\0", 9)); }, countsAsMissing },
        { "ByteOrderMarkAndZeroBytes", [] (const TemporaryHome& home) { writeText (home, "\xef\xbb\xbf" + std::string (100, '\0')); }, countsAsMissing },

        // Text in another encoding, or broken: the framework reads no key
        // from a value it cannot decode, and the next save writes over it.
        { "Windows1252EuroInAValue", [] (const TemporaryHome& home) { writeText (home, settingsWithBytesEarlyInALongValue ("\x80")); }, countsAsMissing },
        { "Latin1CapitalAGraveInAValue", [] (const TemporaryHome& home) { writeText (home, settingsWithBytesEarlyInALongValue ("\xc0" "a")); }, countsAsMissing },
        { "Latin1SmallAGraveInAValue", [] (const TemporaryHome& home) { writeText (home, settingsWithBytesEarlyInALongValue ("\xe0" "a")); }, countsAsMissing },
        { "Latin1SmallEthInAValue", [] (const TemporaryHome& home) { writeText (home, settingsWithBytesEarlyInALongValue ("\xf0" "a")); }, countsAsMissing },
        { "OverlongZeroInAValue", [] (const TemporaryHome& home) { writeText (home, settingsWithBytesEarlyInALongValue ("\xc0\x80")); }, countsAsMissing },
        // Lone continuation bytes, read as characters of their own with the
        // top bit dropped (0xBB is ";", 0xA6 is "&", 0xA3 is "#").
        { "LoneContinuationBytesInAValue", [] (const TemporaryHome& home)
          {
              writeText (home, settingsText (valueLine ("note", "x\xbb\xa6") + englishLine));
          }, countsAsMissing },
        { "LoneContinuationBytesInAReference", [] (const TemporaryHome& home)
          {
              writeText (home, "<PROPERTIES note=\"&\xa3\x92p;\">\n" + englishLine + "</PROPERTIES>\n");
          }, read },
        // A value of XML whose tag name is not UTF-8: written again as it
        // was read, so that the file still parses.
        { "TagNameThatIsNotUtf8InAValue", [] (const TemporaryHome& home)
          {
              writeText (home, settingsText ("  <VALUE name=\"window\"><\xe1\xa9J/></VALUE>\n" + englishLine));
          }, read },
        { "Windows1252EuroAfterTheSettings", [] (const TemporaryHome& home)
          {
              writeText (home, settingsText (englishLine) + "\x80" + std::string (12000, 'a'));
          }, read },
        { "Windows1252EuroInAComment", [] (const TemporaryHome& home)
          {
              writeText (home, "<!-- \x80" + std::string (12000, 'a') + " -->\n" + settingsText (englishLine));
          }, countsAsMissing },

        { "OneByteOverTheBound", [] (const TemporaryHome& home) { writeText (home, englishSettingsOfSize (maximumSettingsFileSize + 1)); }, refused },
        { "BlanksOverTheBound", [] (const TemporaryHome& home) { writeText (home, std::string (maximumSettingsFileSize + 1, ' ')); }, refused },
        { "DocumentTypeNamingAFile", [] (const TemporaryHome& home)
          {
              const auto entities = home.folder.getChildFile ("entities.dtd");
              entities.replaceWithText ("<!ENTITY x \"1\">");
              writeText (home, settingsText (valueLine ("lang", "&x;"),
                                             "<!DOCTYPE PROPERTIES SYSTEM \"" + entities.getFullPathName().toStdString() + "\">\n"));
          }, refused },
        { "EntitiesThatNeverEnd", [] (const TemporaryHome& home)
          {
              writeText (home, settingsText (englishLine + valueLine ("other", "&d;"),
                                             "<!DOCTYPE PROPERTIES [" + endlessEntities + "]>\n"));
          }, refused },
        { "DocumentTypeWithoutReferences", [] (const TemporaryHome& home)
          {
              writeText (home, settingsText (englishLine, "<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\">\n"));
          }, refused },
        { "EscapedDocumentTypeInAValue", [] (const TemporaryHome& home)
          {
              // The framework parses such a value as a document of its own
              // when it writes the file.
              const auto document = "<!DOCTYPE x [" + endlessEntities + "]><x>&d;</x>";
              writeText (home, settingsText (englishLine + valueLineHolding ("other", document)));
          }, refused },
        { "DocumentTypeInCharacterReferences", [] (const TemporaryHome& home)
          {
              const auto document = "<!DOCTYPE x [" + endlessEntities + "]><x>&d;</x>";
              writeText (home, settingsText (englishLine + valueLine ("other", withCharacterReferences (document))));
          }, refused },
        { "DocumentTypeWithAnOverlongLessThan", [] (const TemporaryHome& home)
          {
              // The parser decodes the two bytes C0 BC as "<".
              writeText (home, settingsText (englishLine + valueLine ("other", "&d;"),
                                             "\xc0\xbc!DOCTYPE PROPERTIES [" + endlessEntities + "]>\n"));
          }, refused },
        // The parser steps over a zero character in some places and stops
        // at it in others; the check does not depend on which, and refuses a
        // document type anywhere in the text.
        { "DocumentTypeAfterAnOverlongZero", [] (const TemporaryHome& home)
          {
              writeText (home, "<?xml version=\"1.0\" note=\"\xc0\x80\"?>\n<!DOCTYPE PROPERTIES [" + endlessEntities + "]>\n"
                               "<PROPERTIES>\n" + englishLine + valueLine ("other", "&d;") + "</PROPERTIES>\n");
          }, refused },
        { "DocumentTypeAfterZeroBytes", [] (const TemporaryHome& home)
          {
              writeText (home, std::string (16, '\0') + settingsText (englishLine, "<!DOCTYPE PROPERTIES SYSTEM \"/dev/zero\">\n"));
          }, refused },
        { "BinaryForm", [] (const TemporaryHome& home) { writeData (home, binaryEnglishSettings ("PROP", false)); }, refused },
        { "CompressedBinaryForm", [] (const TemporaryHome& home) { writeData (home, binaryEnglishSettings ("CPRP", true)); }, refused },
        { "Fifo", [] (const TemporaryHome& home) { ::mkfifo (settingsPath (home).c_str(), 0600); }, refused },
        { "Folder", [] (const TemporaryHome& home) { fs::create_directory (settingsPath (home)); }, refused },
        { "LinkToDevZero", [] (const TemporaryHome& home) { fs::create_symlink ("/dev/zero", settingsPath (home)); }, refused },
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

    // The keys and values of a settings file as the framework reads them.
    std::map<std::string, std::string> storedValues (const juce::File& file)
    {
        juce::PropertiesFile::Options options;
        options.doNotSave = true;
        juce::PropertiesFile stored (file, options);

        std::map<std::string, std::string> values;
        const auto& properties = stored.getAllProperties();

        for (int i = 0; i < properties.size(); ++i)
            values[properties.getAllKeys()[i].toStdString()] = properties.getAllValues()[i].toStdString();

        return values;
    }

    std::string firstLanguageOfAnEditor (VelkorinAudioProcessor& processor)
    {
        VelkorinEditor editor (processor);
        return editor.languageButton.getButtonText().toStdString();
    }

    // Places the thing, then opens an editor, whose texts are the first the
    // process draws, clicks its language button, and starts again.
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
        const auto isRead = c.outcome == Outcome::read;
        auto expectedValues = isRead ? storedValues (home.settingsFile()) : std::map<std::string, std::string>();

        VelkorinAudioProcessor processor;
        std::string toggled;
        {
            VelkorinEditor editor (processor);
            const auto first = editor.languageButton.getButtonText().toStdString();
            expect (first == (isRead ? "EN" : "ES"), "first language " + first);

            editor.languageButton.onClick();
            toggled = editor.languageButton.getButtonText().toStdString();
            expect (toggled != first && isEnglish() == (toggled == "EN"), "after the click " + toggled);
        }

        if (c.outcome == Outcome::refused)
        {
            expect (stateOf (settingsPath (home)) == before, "the click changed what stands at the place");
        }
        else
        {
            expectedValues["lang"] = toggled == "EN" ? "1" : "0";
            expect (storedValues (home.settingsFile()) == expectedValues, "the click did not store the language over the rest");
        }

        // The next start reads the file again: the choice holds wherever it
        // was stored, and the locale decides where it could not be.
        cachedLanguage.store (-1);
        const auto next = firstLanguageOfAnEditor (processor);
        expect (next == (c.outcome == Outcome::refused ? "ES" : toggled), "language at the next start " + next);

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

//==============================================================================
// The locale's name and the home folder, where the settings file lives, come
// from the environment, which may hold any bytes. With bytes that are not
// UTF-8 early in a long name, the first texts come from the locale as ever
// and the language button switches the language. The choice is stored in
// that home and holds at the next start, unless the name holds a sequence
// that the framework decodes as a zero character: it then reads the name as
// ending there, cannot make the settings folder, and ignores the failed
// save, so the choice lasts for the session and nothing is written.
namespace
{
    struct EnvironmentCase
    {
        const char* name;
        std::string locale;
        std::string homeBelowTheTemporaryOne;
        const char* firstLanguage;
        bool choiceIsStored;
    };

    // A path a few folders deep below the temporary home, each named with
    // the given bytes repeated.
    std::string foldersOf (const std::string& bytes, int repeats)
    {
        std::string name;
        for (int i = 0; i < repeats; ++i)
            name += bytes;
        return name + "/" + name + "/" + name;
    }

    std::string checkEnvironment (const EnvironmentCase& c)
    {
        std::string failures;
        auto expect = [&failures] (bool ok, const std::string& what)
        {
            if (! ok)
                failures += what + "\n";
        };

        TemporaryHome home;
        const auto temporaryHome = fs::path (home.folder.getFullPathName().toStdString());
        auto homePath = temporaryHome;

        if (! c.homeBelowTheTemporaryOne.empty())
        {
            homePath /= c.homeBelowTheTemporaryOne;
            fs::create_directories (homePath);
            ::setenv ("HOME", homePath.c_str(), 1);
        }

        TemporaryHome::setLocale (c.locale.c_str(), nullptr, nullptr);

        VelkorinAudioProcessor processor;
        const auto first = firstLanguageOfAnEditor (processor);
        expect (first == c.firstLanguage, "first language " + first);

        std::string toggled;
        {
            VelkorinEditor editor (processor);
            editor.languageButton.onClick();
            toggled = editor.languageButton.getButtonText().toStdString();
        }
        expect (toggled != first && isEnglish() == (toggled == "EN"), "after the click " + toggled);

        if (c.choiceIsStored)
        {
            const auto storedText = stateOf (homePath / "Obrenquistal" / "Velkorin.settings").content;
            const std::string storedLanguage = toggled == "EN" ? "1" : "0";
            expect (storedText.find ("name=\"lang\" val=\"" + storedLanguage + "\"") != std::string::npos,
                    "the choice is not stored in the home folder");
        }
        else
        {
            // (The desktop libraries keep caches of their own in the home.)
            for (const auto& entry : fs::recursive_directory_iterator (temporaryHome))
                if (const auto name = entry.path().filename().string(); name == "Obrenquistal" || name.starts_with ("Velkorin"))
                    failures += "written: " + entry.path().string() + "\n";
        }

        cachedLanguage.store (-1);
        const auto next = firstLanguageOfAnEditor (processor);
        expect (next == (c.choiceIsStored ? toggled : first), "language at the next start " + next);

        return failures;
    }

    const EnvironmentCase environments[] = {
        { "LocaleWithAnOverlongZero", "\xc0\x80" + std::string (4000, 'a'), {}, "EN", true },
        { "LocaleWithALoneContinuationByte", "es\x80" + std::string (4000, 'a') + "_ES.UTF-8", {}, "ES", true },
        { "HomeWithOverlongLetters", "es_ES.UTF-8", foldersOf ("\xc1\xa1", 120), "ES", true },
        { "HomeWithAnOverlongZero", "es_ES.UTF-8", foldersOf ("\xc0\x80" + std::string (248, 'a'), 1), "ES", false },
        { "HomeWithALatin1Letter", "es_ES.UTF-8", foldersOf ("\xe0" + std::string (249, 'a'), 1), "ES", false },
    };

    void PrintTo (const EnvironmentCase& c, std::ostream* os) { *os << c.name; }

    class HostileEnvironment : public ::testing::TestWithParam<EnvironmentCase> {};
}

TEST_P (HostileEnvironment, TextThatIsNotUtf8IsReadWithinItsLength)
{
    const auto environment = GetParam();
    expectPassesInFreshProcess ([environment] { return checkEnvironment (environment); }, 20);
}

INSTANTIATE_TEST_SUITE_P (Environments, HostileEnvironment, ::testing::ValuesIn (environments),
                          [] (const auto& info) { return std::string (info.param.name); });
