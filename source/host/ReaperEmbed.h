#pragma once

#include "ReaperInterfaces.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

class VelkorinAudioProcessor;

// The plug-in's VST3 client extensions. The framework consults them whenever
// the host asks the edit controller for an interface, and hands them the host
// context when the controller takes hold of the processor. Inside REAPER this
// is where the embedded compact view comes from; in any other host nobody asks
// for it and the object stays idle.
class ReaperEmbed : public juce::VST3ClientExtensions
{
public:
    // What REAPER holds and talks to. Its reference count only counts: the
    // object lives and dies with its ReaperEmbed, which the processor owns.
    struct EmbeddedUI : public reaper::IReaperUIEmbedInterface
    {
        explicit EmbeddedUI (ReaperEmbed& ownerToUse) : owner (&ownerToUse) {}

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override;
        Steinberg::uint32 PLUGIN_API release() override;
        Steinberg::TPtrInt embed_message (int msg, Steinberg::TPtrInt parm2, Steinberg::TPtrInt parm3) override;

        ReaperEmbed* owner;
        std::atomic<Steinberg::int32> refCount { 1 };
    };

    explicit ReaperEmbed (VelkorinAudioProcessor& processorToUse);
    ~ReaperEmbed() override;

    int32_t queryIEditController (const Steinberg::TUID requested, void** obj) override;
    void setIHostApplication (Steinberg::FUnknown* context) override;

    VelkorinAudioProcessor& getProcessor() const noexcept { return *processor; }

    // REAPER's host interface, or null outside REAPER.
    reaper::IReaperHostApplication* getReaperHost() const noexcept { return reaperHost; }

private:
    void releaseReaperHost();

    VelkorinAudioProcessor* processor;
    EmbeddedUI embeddedUI { *this };
    // Holds the reference that the host context's query handed out.
    reaper::IReaperHostApplication* reaperHost = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ReaperEmbed)
};
