// Prints how long the processor takes to restore the costliest state texts
// that still fit within the length it reads, whatever their shape (target:
// under 20 ms each, far below the second a host may take to load a whole
// project), and one just beyond it.
#include "CpuTime.h"
#include "VelkorinAudioProcessor.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
    constexpr size_t longestText = 64 * 1024;

    std::string declaration() { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "; }

    // As many attributes as fit: the value tree's cost grows with the square
    // of their count.
    std::string mostAttributes (size_t length)
    {
        std::string text = declaration() + "<VELKORIN version=\"1\" a4=\"433\"";
        for (int i = 0; text.size() + 20 < length; ++i)
            text += " a" + std::to_string (i) + "=\"0\"";
        return text + "/>";
    }

    std::string mostChildren (size_t length)
    {
        std::string text = declaration() + "<VELKORIN version=\"1\" a4=\"433\">";
        while (text.size() + 20 < length)
            text += "<a/>";
        return text + "</VELKORIN>";
    }

    std::string deepestNesting (size_t)
    {
        std::string opening, closing;
        for (int level = 0; level < 255; ++level)
        {
            opening += "<a>";
            closing += "</a>";
        }
        return declaration() + "<VELKORIN version=\"1\" a4=\"433\">" + opening + closing + "</VELKORIN>";
    }

    // As deep as the parser goes, and as many empty elements innermost as
    // fit: each element added to the value tree used to walk all the levels
    // above it.
    std::string deepNestingHoldingMostChildren (size_t length)
    {
        std::string opening, closing;
        for (int level = 0; level < 255; ++level)
        {
            opening += "<a>";
            closing += "</a>";
        }

        std::string text = declaration() + "<VELKORIN version=\"1\" a4=\"432\">" + opening;
        const auto end = closing + "</VELKORIN>";
        while (text.size() + 4 + end.size() <= length)
            text += "<b/>";
        return text + end;
    }

    std::string mostEntities (size_t length)
    {
        std::string text = declaration() + "<VELKORIN version=\"1\" a4=\"433\" e=\"";
        while (text.size() + 20 < length)
            text += "&amp;";
        return text + "\"/>";
    }

    std::vector<char> block (const std::string& text)
    {
        std::vector<char> data { 'V', 'C', '2', '!' };
        const auto length = (unsigned) text.size();
        for (int i = 0; i < 4; ++i)
            data.push_back ((char) ((length >> (8 * i)) & 0xFF));
        data.insert (data.end(), text.begin(), text.end());
        data.push_back (0);
        return data;
    }

    double millisecondsToRestore (VelkorinAudioProcessor& processor, const std::vector<char>& data)
    {
        constexpr int repeats = 5;
        const double start = processCpuSeconds();
        for (int i = 0; i < repeats; ++i)
            processor.setStateInformation (data.data(), (int) data.size());
        return (processCpuSeconds() - start) * 1000.0 / repeats;
    }
}

int main()
{
    VelkorinAudioProcessor processor;

    const struct
    {
        const char* name;
        std::function<std::string (size_t)> make;
    } texts[] = {
        { "most attributes", mostAttributes },
        { "most child elements", mostChildren },
        { "deepest nesting", deepestNesting },
        { "deep, most children", deepNestingHoldingMostChildren },
        { "most entities", mostEntities },
    };

    std::printf ("state text restore, CPU ms per call (longest text read: %zu bytes)\n", longestText);

    for (const auto& text : texts)
    {
        const auto within = block (text.make (longestText));
        std::printf ("  %-20s %6zu bytes  %8.3f ms\n", text.name, within.size() - 9, millisecondsToRestore (processor, within));
    }

    const auto beyond = block (mostAttributes (longestText + 100));
    std::printf ("  %-20s %6zu bytes  %8.3f ms (beyond the bound: ignored)\n", "most attributes",
                 beyond.size() - 9, millisecondsToRestore (processor, beyond));
    return 0;
}
