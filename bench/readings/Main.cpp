// readings: runs WAV files through the plug-in's processor, as a host would
// in blocks of 512 samples, and prints the reading of every analysis hop.
//
//   readings [--out DIR] FILE...
//
// With --out, DIR/<name>.csv per input file; otherwise all rows go to
// standard output with the input file as a first column. Standard error gets
// one line per file that cannot be measured (exit status 1) and, at the end,
// the audio duration measured, the CPU time spent and their ratio.

#include "CpuTime.h"
#include "CsvRows.h"
#include "WavReadings.h"

#include <cstdio>
#include <optional>
#include <set>

namespace
{
    struct Options
    {
        std::optional<juce::File> outputFolder;
        juce::StringArray inputs;
    };

    std::optional<Options> parseArguments (int argc, char** argv)
    {
        Options options;

        for (int i = 1; i < argc; ++i)
        {
            const auto argument = juce::String (juce::CharPointer_UTF8 (argv[i]));

            if (argument == "--out")
            {
                if (++i == argc)
                    return std::nullopt;

                options.outputFolder = juce::File::getCurrentWorkingDirectory()
                                           .getChildFile (juce::String (juce::CharPointer_UTF8 (argv[i])));
            }
            else if (argument.startsWith ("--"))
            {
                return std::nullopt;
            }
            else
            {
                options.inputs.add (argument);
            }
        }

        if (options.inputs.isEmpty())
            return std::nullopt;

        return options;
    }

    void reportError (const juce::String& subject, const juce::String& problem)
    {
        std::fprintf (stderr, "readings: %s: %s\n", subject.toRawUTF8(), problem.toRawUTF8());
    }

    std::string rowsText (const std::string& prefix, const std::vector<HopReading>& hops)
    {
        std::string text;
        for (const auto& hop : hops)
            text += prefix + csvRow (hop) + '\n';
        return text;
    }

    double durationSeconds (const juce::AudioFormatReader& reader)
    {
        return (double) reader.lengthInSamples / reader.sampleRate;
    }

    // Rows go to standard output as they come, each led by the input's name.
    juce::String printReadings (const juce::String& input, juce::AudioFormatReader& reader)
    {
        const auto prefix = csvField (input.toStdString()) + ',';

        const bool ok = runReadings (reader, [&] (const std::vector<HopReading>& hops)
        {
            const auto text = rowsText (prefix, hops);
            std::fwrite (text.data(), 1, text.size(), stdout);
        });

        return ok ? juce::String() : juce::String ("read error");
    }

    // The table is written beside its target and only replaces it once
    // complete, so a failure never leaves a partial table behind.
    juce::String writeReadings (const juce::File& target, juce::AudioFormatReader& reader)
    {
        juce::TemporaryFile temporary (target);

        {
            juce::FileOutputStream out (temporary.getFile());
            if (out.failedToOpen())
                return "cannot write " + target.getFullPathName();

            out << readingsHeader << "\n";

            const bool ok = runReadings (reader, [&] (const std::vector<HopReading>& hops)
            {
                const auto text = rowsText ({}, hops);
                out.write (text.data(), text.size());
            });

            if (! ok)
                return "read error";

            out.flush();
            if (out.getStatus().failed())
                return "cannot write " + target.getFullPathName();
        }

        if (! temporary.overwriteTargetFileWithTemporary())
            return "cannot write " + target.getFullPathName();

        return {};
    }

    void printSummary (double audioSeconds, double cpuSeconds)
    {
        std::fprintf (stderr, "readings: %.3f s of audio, %.3f s of CPU time", audioSeconds, cpuSeconds);

        if (cpuSeconds > 0.0)
            std::fprintf (stderr, ", %.1f times real time\n", audioSeconds / cpuSeconds);
        else
            std::fprintf (stderr, "\n");
    }
}

int main (int argc, char** argv)
{
    const auto options = parseArguments (argc, argv);
    if (! options)
    {
        std::fprintf (stderr, "usage: readings [--out DIR] FILE...\n");
        return 2;
    }

    const auto& outputFolder = options->outputFolder;
    if (outputFolder && ! outputFolder->createDirectory())
    {
        reportError (outputFolder->getFullPathName(), "cannot create the folder");
        return 1;
    }

    if (! outputFolder)
        std::printf ("file,%s\n", readingsHeader);

    const double cpuAtStart = processCpuSeconds();
    double audioSeconds = 0.0;
    bool allMeasured = true;
    std::set<juce::File> tablesWritten;

    for (const auto& input : options->inputs)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (input);
        std::optional<juce::File> table;

        if (outputFolder)
        {
            table = outputFolder->getChildFile (file.getFileNameWithoutExtension() + ".csv");

            // Two inputs with the same name must not share one table.
            if (tablesWritten.count (*table) != 0)
            {
                reportError (input, table->getFullPathName() + " already holds another input's readings");
                allMeasured = false;
                continue;
            }
        }

        auto opened = openWav (file);
        auto problem = opened.error;

        if (problem.isEmpty())
            problem = table ? writeReadings (*table, *opened.reader) : printReadings (input, *opened.reader);

        if (problem.isNotEmpty())
        {
            reportError (input, problem);
            allMeasured = false;
            continue;
        }

        audioSeconds += durationSeconds (*opened.reader);
        if (table)
            tablesWritten.insert (*table);
    }

    std::fflush (stdout);
    printSummary (audioSeconds, processCpuSeconds() - cpuAtStart);
    return allMeasured ? 0 : 1;
}
