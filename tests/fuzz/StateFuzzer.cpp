// Feeds arbitrary bytes to the built plug-in as the state a host restores
// from a project or preset, the way a host does (the component's setState,
// then the controller's setComponentState), and saves the state again. None
// of it may crash, hang or touch memory it does not own, and whatever was
// restored, the saved A4 must be a whole number of hertz from 415 to 466.
//
// Besides mutating whole inputs, the fuzzer mutates the plug-in's XML text
// and the framework's private value tree one at a time and wraps them again
// as they are saved, so that the mutations get past the wrapping's checks.
// The dictionary (state.dict) holds the XML's tokens and the tree's type
// bytes.

#include "HostContext.h"
#include "HostedPlugin.h"
#include "StateMutator.h"
#include "Vst3Module.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
#include <vector>

namespace
{
    struct FuzzedInstance
    {
        Steinberg::IPtr<testhost::HostContext> hostContext = Steinberg::owned (new testhost::HostContext());
        testhost::Vst3Module module { VELKORIN_SO_PATH };
        testhost::HostedPlugin plugin { module, hostContext.get() };
    };

    // Loaded once and kept for the whole run: every input goes to the same
    // instance, as a host restores one project after another into it.
    FuzzedInstance& instance()
    {
        static auto* loaded = new FuzzedInstance();
        return *loaded;
    }

    // The value of a4="…" in a saved state, or -1 when there is none.
    int savedA4 (const std::vector<char>& state)
    {
        const std::string_view text (state.data(), state.size());
        const auto start = text.find ("a4=\"");
        if (start == std::string_view::npos)
            return -1;

        int value = 0;
        for (auto i = start + 4; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    if (! instance().plugin.isReady())
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& plugin = instance().plugin;
    plugin.restoreState (std::vector<char> (data, data + size));

    const auto a4 = savedA4 (plugin.saveState());
    if (a4 < 415 || a4 > 466)
        std::abort();

    return 0;
}

extern "C" size_t LLVMFuzzerMutate (std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace
{
    // Mutates one part in place with the fuzzer's own mutations, within the
    // room the whole input has left.
    void mutatePart (state_fuzz::Bytes& part, std::size_t room)
    {
        const auto size = part.size();
        part.resize (size + room);
        part.resize (LLVMFuzzerMutate (part.data(), size, size + room));
    }
}

namespace
{
    // Which part of a state is mutated: by default each in turn; an
    // exploratory run may keep to one of them with VELKORIN_FUZZ_PART set to
    // "whole", "text" or "private".
    enum class Part { any, whole, text, privateTree };

    Part partToMutate()
    {
        static const Part part = []
        {
            const std::string_view chosen = std::getenv ("VELKORIN_FUZZ_PART") != nullptr ? std::getenv ("VELKORIN_FUZZ_PART") : "";
            if (chosen == "whole")   return Part::whole;
            if (chosen == "text")    return Part::text;
            if (chosen == "private") return Part::privateTree;
            return Part::any;
        }();
        return part;
    }
}

extern "C" std::size_t LLVMFuzzerCustomMutator (std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned int seed)
{
    std::minstd_rand random (seed);
    auto state = state_fuzz::split (data, size);
    const auto part = partToMutate();

    // One time in three, or when the input is no saved state, the whole input.
    if (! state.has_value() || part == Part::whole || (part == Part::any && random() % 3 == 0))
        return LLVMFuzzerMutate (data, size, maxSize);

    const auto room = maxSize > size ? maxSize - size : 0;
    const auto privateTreeChosen = part == Part::privateTree || (part == Part::any && random() % 2 == 0);

    if (state->privateTree.has_value() && privateTreeChosen)
        mutatePart (*state->privateTree, room);
    else if (part != Part::privateTree)
        mutatePart (state->text, room);
    else
        return LLVMFuzzerMutate (data, size, maxSize);

    const auto joined = state_fuzz::join (*state);
    if (joined.size() > maxSize)
        return LLVMFuzzerMutate (data, size, maxSize);

    std::memcpy (data, joined.data(), joined.size());
    return joined.size();
}
