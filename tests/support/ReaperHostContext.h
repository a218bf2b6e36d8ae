#pragma once

// The host context that REAPER hands a plug-in: an ordinary VST3 host context
// that also answers for REAPER's host-application interface.

#include "HostContext.h"
#include "StandInReaper.h"

namespace testhost
{

class ReaperHostContext : public HostContext
{
public:
    explicit ReaperHostContext (StandInReaper& reaperToOffer)
        : HostContext (u"REAPER"), standIn (reaperToOffer)
    {
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual (requested, reaper::reaperHostApplicationIID))
            return standIn.queryInterface (requested, obj);

        return HostContext::queryInterface (requested, obj);
    }

private:
    StandInReaper& standIn;
};

} // namespace testhost
