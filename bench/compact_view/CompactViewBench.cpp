// Times one paint of the compact view, as REAPER asks for it, at two sizes.
// The plug-in is the built module, playing a steady A4 so that every paint
// draws the full view (note, cents and meter).

#include "HostContext.h"
#include "HostedPlugin.h"
#include "PlayTone.h"
#include "ReaperHostContext.h"
#include "StandInBitmap.h"
#include "StandInReaper.h"
#include "Vst3Module.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace Steinberg;

namespace
{
    // Statistics for one batch of paints, all in milliseconds.
    struct Timing
    {
        double first, median, mean, worst;
        // Becomes false once any paint message is answered with something other than 1.
        bool allDrawn;
    };

    // Sends count paint messages to the embedded view, all drawing into one bitmap of the given
    // size, and times each one with the steady clock.
    Timing timePaints (reaper::IReaperUIEmbedInterface& ui, int width, int height, int count)
    {
        StandInBitmap bitmap ({ .width = width, .height = height });
        // The embed message carries pointers as integer parameters, so the bitmap's address and
        // the draw info's address are cast through uintptr_t.
        const auto bitmapParameter = (TPtrInt) reinterpret_cast<std::uintptr_t> (&bitmap);
        const auto infoParameter = (TPtrInt) reinterpret_cast<std::uintptr_t> (standInDrawInfo());

        std::vector<double> milliseconds;
        milliseconds.reserve ((size_t) count);
        bool allDrawn = true;

        for (int i = 0; i < count; ++i)
        {
            // Emptied before every paint, so the calls the bitmap collects never span more than
            // one paint.
            bitmap.calls.clear();
            const auto start = std::chrono::steady_clock::now();
            const auto answer = ui.embed_message (reaper::REAPER_FXEMBED_WM_PAINT, bitmapParameter, infoParameter);
            const auto end = std::chrono::steady_clock::now();
            milliseconds.push_back (std::chrono::duration<double, std::milli> (end - start).count());
            allDrawn = allDrawn && answer == 1;
        }

        // Taken before sorting, because sorting loses the order and a slow first paint would
        // otherwise only show up as the worst.
        const double first = milliseconds.front();
        double sum = 0.0;
        for (double m : milliseconds)
            sum += m;

        std::sort (milliseconds.begin(), milliseconds.end());
        // With 2000 paints, the median is element 1000 of the sorted list and the worst is its
        // last element.
        return { first, milliseconds[milliseconds.size() / 2], sum / (double) count, milliseconds.back(), allDrawn };
    }
}

int main()
{
    testhost::Vst3Module module (VELKORIN_SO_PATH);
    // A null factory means the module did not load, and its load error is printed.
    if (module.factory() == nullptr)
    {
        std::fprintf (stderr, "cannot load %s: %s\n", VELKORIN_SO_PATH, module.loadError().c_str());
        return 1;
    }

    StandInReaper reaper;
    auto context = owned (new testhost::ReaperHostContext (reaper));

    {
        // The inner scope releases the view interface and ends the plug-in before the context and
        // the module are destroyed.
        testhost::HostedPlugin plugin (module, context.get());
        void* obj = nullptr;
        if (! plugin.isReady()
            || plugin.controller()->queryInterface (reaper::reaperUIEmbedInterfaceIID, &obj) != kResultOk)
        {
            std::fprintf (stderr, "the plug-in offers no embedded view\n");
            return 1;
        }

        // queryInterface succeeded, so obj holds the embed interface, and it is released at the
        // end of the scope.
        auto& ui = *static_cast<reaper::IReaperUIEmbedInterface*> (obj);
        testhost::playTone (plugin, 440.0);

        constexpr int paints = 2000;
        std::printf ("compact view paint, %d paints each (target: under 1 ms at 200x40)\n", paints);

        // The small size is the one the printed target refers to; the larger size shows how the
        // paint time grows with area.
        for (auto [width, height] : { std::pair { 200, 40 }, std::pair { 400, 120 } })
        {
            const auto t = timePaints (ui, width, height, paints);
            std::printf ("  %3dx%-3d  median %.3f ms  mean %.3f ms  worst %.3f ms  first %.3f ms%s\n",
                         width, height, t.median, t.mean, t.worst, t.first,
                         t.allDrawn ? "" : "  (some paints were refused)");
        }

        ui.release();
    }

    return 0;
}
