#pragma once

#include "ReaperInterfaces.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

class VelkorinAudioProcessor;

// The plug-in's VST3 client extensions. The framework consults them whenever
// the host asks the edit controller for an interface, and hands them the host
// context when the controller takes hold of the processor. Inside REAPER this
// is where the embedded compact view comes from; in any other host nobody asks
// for it and the object stays idle.
class ReaperEmbed : public juce::VST3ClientExtensions
{
public:
    // What REAPER holds and talks to. It lives on the heap, apart from its
    // ReaperEmbed, because REAPER may keep its reference after the plug-in is
    // gone: while the plug-in lives the count only counts, however far the
    // host takes it; once the plug-in is gone every message answers 0 and
    // touches nothing, and the last release frees the object.
    class EmbeddedUI final : public reaper::IReaperUIEmbedInterface
    {
    public:
        explicit EmbeddedUI (ReaperEmbed& ownerToUse) : owner (&ownerToUse) {}

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override;
        Steinberg::uint32 PLUGIN_API release() override;
        Steinberg::TPtrInt embed_message (int msg, Steinberg::TPtrInt parm2, Steinberg::TPtrInt parm3) override;

        // Called once, by the owner as it goes. Drops the owner's reference;
        // frees the object at once when the host holds none.
        void detach();

    private:
        // Only the count frees the object.
        ~EmbeddedUI() = default;

        // While the owner lives, the word holding the count also holds this
        // bias, far above any count a host reaches, so no release can bring it
        // to zero; the owner takes the bias away together with its own
        // reference in one step. The host sees the count without the bias, so
        // it starts at 1 (the owner's reference) and may go to 0 and below.
        // Whichever release then brings the word to zero is the last one.
        static constexpr std::int64_t ownerBias = std::int64_t { 1 } << 32;

        std::atomic<ReaperEmbed*> owner;
        std::atomic<std::int64_t> references { ownerBias + 1 };

        JUCE_DECLARE_NON_COPYABLE (EmbeddedUI)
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
    // Holds the count's first reference until this object goes.
    EmbeddedUI* const embeddedUI;
    // Holds the reference that the host context's query handed out.
    reaper::IReaperHostApplication* reaperHost = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ReaperEmbed)
};
