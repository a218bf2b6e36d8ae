// The built plug-in in REAPER's stand-in, with something other than a
// settings file where its settings file belongs: the compact view's first
// paint, which reads the language before it draws the note's name, must
// come back and draw. Each case runs in a process of its own, where the
// plug-in has not read its language yet.

#include "FreshProcess.h"
#include "ReaperSession.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

    struct PlacementCase
    {
        const char* name;
        void (*place) (const fs::path& settingsFile);
    };

    void PrintTo (const PlacementCase& c, std::ostream* os) { *os << c.name; }

    const PlacementCase placements[] = {
        { "Fifo", [] (const fs::path& file) { ::mkfifo (file.c_str(), 0600); } },
        { "EntitiesThatNeverEnd", [] (const fs::path& file)
          {
              std::ofstream (file) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                      "<!DOCTYPE PROPERTIES [<!ENTITY a \"aaaaaaaaaa\"> "
                                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"> "
                                      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>\n"
                                      "<PROPERTIES>\n  <VALUE name=\"lang\" val=\"&c;\"/>\n</PROPERTIES>\n";
          } },
    };

    std::string paintWith (const PlacementCase& c)
    {
        ScratchHome home;
        c.place (home.settingsFile());

        ReaperSession session (true);
        session.play (440.0);

        StandInBitmap bitmap ({ .width = 200, .height = 40 });
        if (session.paint (bitmap) != 1u)
            return "the paint failed";

        int textPixels = 0;
        for (int y = 0; y < bitmap.height; ++y)
            for (int x = 0; x < bitmap.width; ++x)
                textPixels += bitmap.pixel (x, y) == textColour ? 1 : 0;

        return textPixels > 0 ? "" : "no note's name drawn";
    }

    class HostileSettingsFileHost : public ::testing::TestWithParam<PlacementCase> {};
}

TEST_P (HostileSettingsFileHost, CompactViewPaintsWithoutWaitingOnIt)
{
    const auto placement = GetParam();
    expectPassesInFreshProcess ([placement] { return paintWith (placement); }, 30);
}

INSTANTIATE_TEST_SUITE_P (Placements, HostileSettingsFileHost, ::testing::ValuesIn (placements),
                          [] (const auto& info) { return std::string (info.param.name); });
