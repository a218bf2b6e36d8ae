// The built plug-in in REAPER's stand-in, with something other than a
// settings file as the plug-in writes one where its settings file belongs:
// the compact view's first paint, which reads the language before it draws
// the note's name, must come back, draw in the language that the file holds
// or, where it holds none that may be read, in the locale's, and leave the
// file as it was. Each case runs in a process of its own, where the plug-in
// has not read its language yet.

#include "FreshProcess.h"
#include "ReaperSession.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    namespace fs = std::filesystem;

    constexpr unsigned int textColour = 0xFFE9E4D8u;

    // A home folder of its own, where the plug-in looks for its settings,
    // and a Spanish locale. The process ends after the check, so the
    // environment is not given back.
    struct ScratchHome
    {
        ScratchHome()
        {
            fs::create_directories (folder / "Obrenquistal");

            ::setenv ("HOME", folder.c_str(), 1);
            ::unsetenv ("LC_ALL");
            ::unsetenv ("LC_MESSAGES");
            ::setenv ("LANG", "es_ES.UTF-8", 1);
        }

        ~ScratchHome() { fs::remove_all (folder); } // never follows links nor opens a FIFO

        fs::path settingsFile() const { return folder / "Obrenquistal" / "Velkorin.settings"; }

        const fs::path folder = fs::temp_directory_path() / ("velkorin-host-home-" + std::to_string (::getpid()));
    };

    // Where each case's processes leave their pictures for the test to
    // compare. They are new runs of this program, which inherit the folder's
    // name through the environment, and end without removing it.
    class PictureFolder
    {
    public:
        PictureFolder()
        {
            if (const auto* inherited = std::getenv (variable))
            {
                path = inherited;
                return;
            }

            path = fs::temp_directory_path() / ("velkorin-host-pictures-" + std::to_string (::getpid()));
            fs::create_directories (path);
            ::setenv (variable, path.c_str(), 1);
        }

        ~PictureFolder()
        {
            ::unsetenv (variable);
            fs::remove_all (path);
        }

        fs::path path;

    private:
        static constexpr const char* variable = "VELKORIN_TEST_PICTURES";
    };

    std::string contentOf (const fs::path& file)
    {
        std::ifstream in (file, std::ios::binary);
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }

    void writeText (const fs::path& file, const std::string& text) { std::ofstream (file, std::ios::binary) << text; }

    std::string settingsText (const std::string& values)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + values + "</PROPERTIES>\n";
    }

    // What the compact view shows when the settings are read.
    enum class Shows
    {
        localeLanguage, // as with no file: Spanish
        english         // as with a file holding "lang" 1
    };

    void placeReference (Shows shows, const fs::path& file)
    {
        if (shows == Shows::english)
            writeText (file, settingsText ("  <VALUE name=\"lang\" val=\"1\"/>\n"));
    }

    struct PlacementCase
    {
        const char* name;
        void (*place) (const fs::path& settingsFile);
        Shows shows;
    };

    void PrintTo (const PlacementCase& c, std::ostream* os) { *os << c.name; }

    const PlacementCase placements[] = {
        { "Fifo", [] (const fs::path& file) { ::mkfifo (file.c_str(), 0600); }, Shows::localeLanguage },
        { "EntitiesThatNeverEnd", [] (const fs::path& file)
          {
              std::ofstream (file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<!DOCTYPE PROPERTIES [<!ENTITY a \"aaaaaaaaaa\"> "
                                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"> "
                                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>\n"
                                      "<PROPERTIES>\n  <VALUE name=\"lang\" val=\"&c;\"/>\n</PROPERTIES>\n";
          }, Shows::localeLanguage },
        // A file left empty or blank by a crash or a full disk.
        { "Empty", [] (const fs::path& file) { writeText (file, ""); }, Shows::localeLanguage },
        { "Blank", [] (const fs::path& file) { writeText (file, "\xef\xbb\xbf \n\t\r\n"); }, Shows::localeLanguage },
        // Zero bytes, as some file systems leave a file after a lost write.
        { "ZeroBytes", [] (const fs::path& file) { writeText (file, std::string (4096, '\0')); }, Shows::localeLanguage },
        // A Windows-1252 euro sign (0x80) early in a long value, which the
        // framework decodes as the end of the text, and reads no key from.
        { "Windows1252EuroInAValue", [] (const fs::path& file)
          {
              writeText (file, "<PROPERTIES><VALUE name=\"note\" val=\"\x80" + std::string (12000, 'a') + "\"/>"
                               "<VALUE name=\"lang\" val=\"1\"/></PROPERTIES>\n");
          }, Shows::localeLanguage },
        // A value of mixed XML, which the framework keeps as one line.
        { "AValueOfMixedXml", [] (const fs::path& file)
          {
              writeText (file, settingsText ("  <VALUE name=\"window\"><window>title <pane><b/></pane> end</window></VALUE>\n"
                                             "  <VALUE name=\"lang\" val=\"1\"/>\n"));
          }, Shows::english },
        // References, as the framework writes them for "&", "<", ">", quotes
        // and characters beyond ASCII, and the language as one ("1").
        { "ReferencesInValues", [] (const fs::path& file)
          {
              writeText (file, settingsText ("  <VALUE name=\"title\" val=\"Tom &amp; Jerry &gt; &lt;b&gt; &quot;q&quot; &#250;\"/>\n"
                                             "  <VALUE name=\"lang\" val=\"&#49;\"/>\n"));
          }, Shows::english },
    };

    // Places the thing, paints once, and leaves the picture at `picture`.
    std::string paintWith (const std::function<void (const fs::path&)>& place, const fs::path& picture)
    {
        ScratchHome home;
        place (home.settingsFile());

        const auto isFile = fs::is_regular_file (fs::symlink_status (home.settingsFile()));
        const auto before = isFile ? contentOf (home.settingsFile()) : std::string();

        ReaperSession session (true);
        session.play (440.0);

        StandInBitmap bitmap ({ .width = 200, .height = 40 });
        if (session.paint (bitmap) != 1u)
            return "the paint failed";

        int textPixels = 0;
        std::ostringstream pixels;
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x)
            {
                textPixels += bitmap.pixel (x, y) == textColour ? 1 : 0;
                pixels << std::hex << bitmap.pixel (x, y) << ' ';
            }

        writeText (picture, pixels.str());

        if (textPixels == 0)
            return "no note's name drawn";

        if (isFile && contentOf (home.settingsFile()) != before)
            return "the paint changed the settings file";

        return {};
    }

    class HostileSettingsFileHost : public ::testing::TestWithParam<PlacementCase> {};
}

TEST_P (HostileSettingsFileHost, CompactViewPaintsInTheLanguageItHoldsWithoutWaitingOnIt)
{
    const auto placement = GetParam();
    const PictureFolder pictures;
    const auto placed = pictures.path / "placed";
    const auto reference = pictures.path / "reference";

    expectPassesInFreshProcess ([&] { return paintWith (placement.place, placed); }, 30);

    const auto placeItsReference = [&placement] (const fs::path& file) { placeReference (placement.shows, file); };
    expectPassesInFreshProcess ([&] { return paintWith (placeItsReference, reference); }, 30);

    EXPECT_TRUE (contentOf (placed) == contentOf (reference)) << "the note's name is not drawn as in the reference";
}

INSTANTIATE_TEST_SUITE_P (Placements, HostileSettingsFileHost, ::testing::ValuesIn (placements),
                          [] (const auto& info) { return std::string (info.param.name); });
