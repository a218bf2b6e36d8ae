#include "EditorScenes.h"

#include <chrono>
#include <cstdio>

// Prints the time of one full repaint of the editor with the software
// renderer at its default and largest sizes, and of one timer tick; with
// --screenshots FOLDER it writes a PNG of each scene there instead.
namespace
{
    template <typename Work>
    double microsecondsPerRun (int runs, Work&& work)
    {
        work(); // warm the font and glyph caches
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i)
            work();
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        return elapsed.count() / runs;
    }

    int writeScreenshots (const juce::File& folder)
    {
        folder.createDirectory();
        for (const auto& scene : editorScenes())
        {
            StagedEditor staged (scene);
            const auto file = folder.getChildFile (juce::String ("editor-") + scene.name + ".png");
            file.deleteFile();
            juce::FileOutputStream out (file);
            if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (renderEditor (*staged.editor), out))
            {
                std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
                return 1;
            }
            std::printf ("%s\n", file.getFullPathName().toRawUTF8());
        }
        return 0;
    }

    void printTimings()
    {
        constexpr int runs = 300;

        for (const auto& scene : editorScenes())
        {
            StagedEditor staged (scene);
            auto& editor = *staged.editor;

            editor.setSize (640, 400);
            const double small = microsecondsPerRun (runs, [&] { renderEditor (editor); });
            editor.setSize (1400, 900);
            const double large = microsecondsPerRun (runs, [&] { renderEditor (editor); });
            const double tick = microsecondsPerRun (runs * 10, [&] { editor.timerCallback(); });

            std::printf ("%-22s repaint 640x400 %8.1f us   repaint 1400x900 %8.1f us   tick %6.2f us\n",
                         scene.name, small, large, tick);
        }

        // The tick's worst case: no current pitch and a full history without a
        // stable entry, so the search for a frequency to show walks all of it.
        const EditorScene unsettled { "unsettled-history", true, [] (VelkorinAudioProcessor& processor, VelkorinEditor&)
        {
            auto& analyser = processor.analyser;
            for (int i = 0; i < PitchAnalyser::historySize; ++i)
            {
                analyser.frequencyHistory[i].store (220.0f, std::memory_order_relaxed);
                analyser.stabilityHistory[i].store (0.3f, std::memory_order_relaxed);
            }
            analyser.historyCount.store (PitchAnalyser::historySize);
        } };
        StagedEditor staged (unsettled);
        std::printf ("%-22s tick %6.2f us\n", unsettled.name,
                     microsecondsPerRun (runs * 10, [&] { staged.editor->timerCallback(); }));
        std::printf ("target: a full repaint at 640x400 under 2000 us\n");
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    if (argc == 3 && juce::String (argv[1]) == "--screenshots")
        return writeScreenshots (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));

    printTimings();
    return 0;
}
