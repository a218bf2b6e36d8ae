#pragma once

// One instance of the built plug-in in a stand-in for REAPER (or, for
// comparison, in a host without REAPER's interface), driven through REAPER's
// embedding interface as REAPER drives it.

#include "PlayTone.h"
#include "ReaperHostContext.h"
#include "StandInBitmap.h"
#include "StandInReaper.h"
#include "VelkorinHost.h"

#include <cstdint>
#include <memory>
#include <utility>

inline Steinberg::TPtrInt asParameter (const void* pointer) { return (Steinberg::TPtrInt) reinterpret_cast<std::uintptr_t> (pointer); }

// One instance of the plug-in in REAPER's stand-in, or in a host without
// REAPER's interface. The stand-in outlives the instance.
class ReaperSession
{
public:
    explicit ReaperSession (bool inReaper, testhost::Connection connection = testhost::Connection::direct)
    {
        if (inReaper)
            context = Steinberg::owned (new testhost::ReaperHostContext (standIn));
        else
            context = Steinberg::owned (new testhost::HostContext());

        plugin = std::make_unique<testhost::HostedPlugin> (velkorinModule(), context.get(), connection);
    }

    ~ReaperSession() { closePlugin(); }

    bool isReady() const { return plugin->isReady(); }
    Steinberg::FUnknown* controller() const { return plugin->controller(); }

    // Removes the instance, as REAPER does when the FX is deleted: the
    // embedding it asked for is given back first.
    void closePlugin()
    {
        if (auto* held = std::exchange (embedding, nullptr))
            held->release();
        plugin.reset();
    }

    // What REAPER does first: ask the edit controller for the embedding.
    reaper::IReaperUIEmbedInterface* queryEmbedding()
    {
        void* obj = nullptr;
        if (plugin->controller()->queryInterface (reaper::reaperUIEmbedInterfaceIID, &obj) != Steinberg::kResultOk)
            return nullptr;
        return static_cast<reaper::IReaperUIEmbedInterface*> (obj);
    }

    reaper::IReaperUIEmbedInterface& ui()
    {
        if (embedding == nullptr)
            embedding = queryEmbedding();
        return *embedding;
    }

    Steinberg::TPtrInt send (int msg, const void* parm2, const void* parm3)
    {
        return ui().embed_message (msg, asParameter (parm2), asParameter (parm3));
    }

    Steinberg::TPtrInt paint (StandInBitmap& bitmap) { return send (reaper::REAPER_FXEMBED_WM_PAINT, &bitmap, standInDrawInfo()); }
    Steinberg::TPtrInt click() { return send (reaper::REAPER_FXEMBED_WM_LBUTTONDOWN, nullptr, nullptr); }

    // Plays a sine (or silence, at 0 Hz) through the plug-in.
    void play (double hertz) { ASSERT_TRUE (testhost::playTone (*plugin, hertz)); }

    testhost::HostedPlugin& hosted() { return *plugin; }

    StandInReaper standIn;

private:
    Steinberg::IPtr<Steinberg::FUnknown> context;
    std::unique_ptr<testhost::HostedPlugin> plugin;
    reaper::IReaperUIEmbedInterface* embedding = nullptr;
};

