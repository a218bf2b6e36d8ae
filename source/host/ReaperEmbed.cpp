#include "ReaperEmbed.h"

#include "CompactView.h"
#include "OwnFxWindow.h"

#include <utility>

namespace
{
    bool isEmbedInterface (const Steinberg::TUID iid) noexcept
    {
        return Steinberg::FUnknownPrivate::iidEqual (iid, reaper::reaperUIEmbedInterfaceIID);
    }

    // Every interface of this kind is also an FUnknown, and answers for it
    // with itself, counted, as for its own identifier.
    bool isEmbedInterfaceOrItsBase (const Steinberg::TUID iid) noexcept
    {
        return isEmbedInterface (iid) || Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown_iid);
    }

    // The compact view has no preferred shape; it only needs room for a note
    // name and stays sensible up to a large panel.
    void writeSizeHints (reaper::REAPER_FXEMBED_SizeHints& hints) noexcept
    {
        hints.preferred_aspect = 0;
        hints.minimum_aspect = 0;
        hints.min_width = 40;
        hints.min_height = 24;
        hints.max_width = 1000;
        hints.max_height = 1000;
    }

    template <typename Pointer>
    Pointer* fromMessageParameter (Steinberg::TPtrInt parameter) noexcept
    {
        return reinterpret_cast<Pointer*> (static_cast<std::uintptr_t> (parameter));
    }

    Steinberg::TPtrInt dispatchMessage (ReaperEmbed& embed, int msg, Steinberg::TPtrInt parm2, Steinberg::TPtrInt parm3)
    {
        switch (msg)
        {
            case reaper::REAPER_FXEMBED_WM_IS_SUPPORTED:
                return 1;

            case reaper::REAPER_FXEMBED_WM_PAINT:
                return paintIntoHostBitmap (embed,
                                            fromMessageParameter<reaper::REAPER_FXEMBED_IBitmap> (parm2),
                                            fromMessageParameter<const reaper::REAPER_FXEMBED_DrawInfo> (parm3));

            case reaper::REAPER_FXEMBED_WM_GETMINMAXINFO:
                if (auto* hints = fromMessageParameter<reaper::REAPER_FXEMBED_SizeHints> (parm3))
                {
                    writeSizeHints (*hints);
                    return 1;
                }
                return 0;

            case reaper::REAPER_FXEMBED_WM_LBUTTONDOWN:
                // Answered as handled whatever the click achieved.
                openOwnFxWindow (embed);
                return 1;

            default:
                return 0;
        }
    }
}

//==============================================================================
ReaperEmbed::ReaperEmbed (VelkorinAudioProcessor& processorToUse)
    : processor (&processorToUse),
      embeddedUI (new EmbeddedUI (*this))
{
}

ReaperEmbed::~ReaperEmbed()
{
    // First, so that no message reaches this object while it goes.
    embeddedUI->detach();
    releaseReaperHost();
}

int32_t ReaperEmbed::queryIEditController (const Steinberg::TUID requested, void** obj)
{
    if (isEmbedInterface (requested))
    {
        embeddedUI->addRef();
        *obj = static_cast<reaper::IReaperUIEmbedInterface*> (embeddedUI);
        return Steinberg::kResultOk;
    }

    *obj = nullptr;
    return Steinberg::kNoInterface;
}

void ReaperEmbed::setIHostApplication (Steinberg::FUnknown* context)
{
    releaseReaperHost();

    if (context == nullptr)
        return;

    void* host = nullptr;

    if (context->queryInterface (reaper::reaperHostApplicationIID, &host) == Steinberg::kResultOk)
        reaperHost = static_cast<reaper::IReaperHostApplication*> (host);
}

void ReaperEmbed::releaseReaperHost()
{
    if (auto* host = std::exchange (reaperHost, nullptr))
        host->release();
}

//==============================================================================
Steinberg::tresult PLUGIN_API ReaperEmbed::EmbeddedUI::queryInterface (const Steinberg::TUID requested, void** obj)
{
    if (obj == nullptr)
        return Steinberg::kInvalidArgument;

    // Answered after the plug-in has gone too: the host may still hold the
    // object, and the count alone keeps it.
    if (isEmbedInterfaceOrItsBase (requested))
    {
        addRef();
        *obj = static_cast<reaper::IReaperUIEmbedInterface*> (this);
        return Steinberg::kResultOk;
    }

    *obj = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::uint32 PLUGIN_API ReaperEmbed::EmbeddedUI::addRef()
{
    // The host's count is the word's low 32 bits, the owner's bias left out.
    return static_cast<Steinberg::uint32> (references.fetch_add (1) + 1);
}

Steinberg::uint32 PLUGIN_API ReaperEmbed::EmbeddedUI::release()
{
    const auto remaining = references.fetch_sub (1) - 1;

    if (remaining == 0)
        delete this;

    return static_cast<Steinberg::uint32> (remaining);
}

void ReaperEmbed::EmbeddedUI::detach()
{
    owner.store (nullptr);

    // Below zero when the host released more than it was given: it holds
    // nothing then either.
    constexpr auto ownersShare = ownerBias + 1;
    if (references.fetch_sub (ownersShare) - ownersShare <= 0)
        delete this;
}

Steinberg::TPtrInt ReaperEmbed::EmbeddedUI::embed_message (int msg, Steinberg::TPtrInt parm2, Steinberg::TPtrInt parm3)
{
    // Once the plug-in is gone there is nothing to draw, size or open. (A
    // message already under way when it goes is not covered: no host removes
    // a plug-in in the middle of a call to it.)
    auto* embed = owner.load();
    return embed != nullptr ? dispatchMessage (*embed, msg, parm2, parm3) : 0;
}
