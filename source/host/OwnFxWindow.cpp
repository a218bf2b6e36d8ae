#include "OwnFxWindow.h"

#include "ReaperEmbed.h"

#include <algorithm>
#include <cstring>

namespace
{
    constexpr int identBufferSize = 1024;

    // Far more FX than any track holds in one chain, yet a walk over two
    // chains this long asks REAPER a couple of thousand short questions, a
    // matter of milliseconds, on the thread that sent the click.
    constexpr int maxChainFx = 1024;

    template <typename Function>
    Function lookUpApi (reaper::IReaperHostApplication& host, const char* name)
    {
        return reinterpret_cast<Function> (host.getReaperApi (name));
    }

    // The identifying text as REAPER leaves it: bytes up to the first zero,
    // each one a character (Latin-1). A buffer filled to the end without a
    // zero is read no further than its size.
    juce::String identText (const char* buffer, int size)
    {
        juce::juce_wchar characters[identBufferSize];
        int length = 0;

        while (length < size && buffer[length] != 0)
        {
            characters[length] = static_cast<unsigned char> (buffer[length]);
            ++length;
        }

        return juce::String (juce::CharPointer_UTF32 (characters), static_cast<size_t> (length));
    }

    bool namesThisPlugin (const char* buffer, int size)
    {
        return identText (buffer, size).indexOfIgnoreCase ("VELKORIN") >= 0;
    }
}

//==============================================================================
bool queryFxIdent (reaper::TrackFX_GetNamedConfigParmFn getNamedConfigParm, void* track,
                   int fx, char* buffer, int size)
{
    return getNamedConfigParm (track, fx, "fx_ident", buffer, size) && buffer[0] != 0;
}

int findOwnFxIndex (int mainCount, int inputCount, const FxIdentQuery& query)
{
    // A count beyond any real chain is not to be believed, and walking only
    // part of the chain could not tell that exactly one FX is this plug-in.
    if (mainCount > maxChainFx || inputCount > maxChainFx)
        return -1;

    mainCount = std::max (0, mainCount);
    inputCount = std::max (0, inputCount);
    const int total = mainCount + inputCount;

    int matches = 0;
    int last = -1;
    char buffer[identBufferSize];

    for (int i = 0; i < total; ++i)
    {
        const int fx = i < mainCount ? i : reaper::inputChainFxOffset + (i - mainCount);

        std::memset (buffer, 0, sizeof (buffer));

        if (! query (fx, buffer, identBufferSize))
            return -1;

        if (namesThisPlugin (buffer, identBufferSize))
        {
            ++matches;
            last = fx;
        }
    }

    return matches == 1 ? last : -1;
}

void openOwnFxWindow (ReaperEmbed& embed)
{
    auto* host = embed.getReaperHost();
    if (host == nullptr)
        return;

    void* track = host->getReaperParent (reaper::parentTrack);
    if (track == nullptr)
        return;

    const auto getCount = lookUpApi<reaper::TrackFX_GetCountFn> (*host, "TrackFX_GetCount");
    const auto getRecCount = lookUpApi<reaper::TrackFX_GetRecCountFn> (*host, "TrackFX_GetRecCount");
    const auto getNamedConfigParm = lookUpApi<reaper::TrackFX_GetNamedConfigParmFn> (*host, "TrackFX_GetNamedConfigParm");
    const auto show = lookUpApi<reaper::TrackFX_ShowFn> (*host, "TrackFX_Show");

    if (getCount == nullptr || getRecCount == nullptr || getNamedConfigParm == nullptr || show == nullptr)
        return;

    const FxIdentQuery query = [&] (int fx, char* buffer, int size)
    {
        return queryFxIdent (getNamedConfigParm, track, fx, buffer, size);
    };

    const int inputCount = getRecCount (track);
    const int mainCount = getCount (track);
    const int fx = findOwnFxIndex (mainCount, inputCount, query);

    if (fx >= 0)
        show (track, fx, reaper::showFloatingWindow);
}
