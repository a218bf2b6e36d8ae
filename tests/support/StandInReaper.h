#pragma once

// Plays REAPER's part for the embedding: its host-application interface, the
// track that holds the plug-in, the FX of that track's two chains and the four
// API functions the plug-in looks up by name. Everything the plug-in asks is
// recorded, so tests can tell what was called, in which order, with what.

#include "ReaperInterfaces.h"

#include <atomic>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

class StandInReaper final : public reaper::IReaperHostApplication
{
public:
    struct Fx
    {
        std::string ident;        // the text TrackFX_GetNamedConfigParm answers
        bool answers = true;      // false: the query fails for this FX
    };

    struct IdentQuery
    {
        void* track;
        int fx;
        std::string name;
        int size;
        bool bufferWasZeroed;
    };

    StandInReaper() { current = this; }
    ~StandInReaper() { current = nullptr; }

    //==============================================================================
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override
    {
        if (Steinberg::FUnknownPrivate::iidEqual (requested, reaper::reaperHostApplicationIID)
            || Steinberg::FUnknownPrivate::iidEqual (requested, Steinberg::FUnknown::iid))
        {
            addRef();
            *obj = this;
            return Steinberg::kResultOk;
        }

        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
    Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --references; }

    void* PLUGIN_API getReaperApi (const char* name) override
    {
        lookups.emplace_back (name);

        if (missing.count (name) != 0)
            return nullptr;

        const std::string n (name);
        if (n == "TrackFX_GetCount")           return reinterpret_cast<void*> (&getCount);
        if (n == "TrackFX_GetRecCount")        return reinterpret_cast<void*> (&getRecCount);
        if (n == "TrackFX_GetNamedConfigParm") return reinterpret_cast<void*> (&getNamedConfigParm);
        if (n == "TrackFX_Show")               return reinterpret_cast<void*> (&show);
        return nullptr;
    }

    void* PLUGIN_API getReaperParent (Steinberg::uint32 what) override
    {
        parentRequests.push_back (what);
        return what == reaper::parentTrack && hasTrack ? track() : nullptr;
    }

    void* PLUGIN_API reaperExtended (Steinberg::uint32, void*, void*, void*) override { return nullptr; }

    //==============================================================================
    void* track() { return &trackIdentity; }

    // The track's FX and what the stand-in answers.
    std::vector<Fx> mainChain, inputChain;
    std::set<std::string> missing;
    bool hasTrack = true;

    // A host whose counts are not to be believed: when set, what the two
    // count functions report instead of the chains' sizes, and what every FX
    // index outside the chains answers.
    std::optional<int> reportedMainCount, reportedInputCount;
    std::optional<Fx> outsideTheChains;

    // Every ident query is counted. Only the first recordLimit are recorded;
    // any query after them fails, which ends a walk that has already run away.
    static constexpr long long recordLimit = 1 << 16;
    long long identQueryCount = 0;

    // What the plug-in asked.
    std::atomic<int> references { 1 };
    std::vector<std::string> lookups;
    std::vector<Steinberg::uint32> parentRequests;
    std::vector<std::string> calls;             // the API functions, in call order
    std::vector<void*> tracksPassed;
    std::vector<IdentQuery> identQueries;
    struct Shown { void* track; int fx; int flag; };
    std::vector<Shown> shown;

private:
    static inline StandInReaper* current = nullptr;
    int trackIdentity = 0;

    static int getCount (void* track)
    {
        current->calls.push_back ("TrackFX_GetCount");
        current->tracksPassed.push_back (track);
        return current->reportedMainCount.value_or ((int) current->mainChain.size());
    }

    static int getRecCount (void* track)
    {
        current->calls.push_back ("TrackFX_GetRecCount");
        current->tracksPassed.push_back (track);
        return current->reportedInputCount.value_or ((int) current->inputChain.size());
    }

    static bool getNamedConfigParm (void* track, int fx, const char* name, char* buffer, int size)
    {
        auto& self = *current;
        if (++self.identQueryCount > recordLimit)
            return false;

        self.calls.push_back ("TrackFX_GetNamedConfigParm");
        self.tracksPassed.push_back (track);

        bool zeroed = true;
        for (int i = 0; i < size; ++i)
            zeroed = zeroed && buffer[i] == 0;
        self.identQueries.push_back ({ track, fx, name, size, zeroed });

        const Fx* target = nullptr;
        if (fx >= 0 && fx < (int) self.mainChain.size())
            target = &self.mainChain[(size_t) fx];
        else if (fx >= reaper::inputChainFxOffset && fx - reaper::inputChainFxOffset < (int) self.inputChain.size())
            target = &self.inputChain[(size_t) (fx - reaper::inputChainFxOffset)];

        if (target == nullptr && self.outsideTheChains)
            target = &*self.outsideTheChains;

        if (target == nullptr || ! target->answers || std::string (name) != "fx_ident")
            return false;

        std::strncpy (buffer, target->ident.c_str(), (size_t) size);
        return true;
    }

    static void show (void* track, int fx, int flag)
    {
        current->calls.push_back ("TrackFX_Show");
        current->tracksPassed.push_back (track);
        current->shown.push_back ({ track, fx, flag });
    }
};
