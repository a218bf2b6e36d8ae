// Streams a host hands to setState that report byte counts they did not
// deliver, and legal streams that deliver a state a few bytes at a time. A
// false count refuses the whole state; short reads add up to the whole state.

#include "HostileInput.h"

#include "pluginterfaces/base/ibstream.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <functional>

using namespace host_state;
using namespace hostile_input;

namespace
{
    // What a stream reports for one read: given the number of the call
    // (from 0), the bytes asked for and the bytes it really copied.
    using Report = std::function<int32 (int call, int32 asked, int32 copied)>;

    // A stream over a saved state that copies at most maxChunk bytes per read
    // and reports what its Report says. It offers its size (ISizeableStream)
    // only when asked to, as some hosts' streams do and others don't.
    class ScriptedStream : public IBStream, public ISizeableStream
    {
    public:
        ScriptedStream (std::vector<char> contentIn, bool sizeableIn, int32 maxChunkIn, Report reportIn)
            : content (std::move (contentIn)), sizeable (sizeableIn), maxChunk (maxChunkIn), report (std::move (reportIn))
        {
        }

        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
        {
            if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, IBStream::iid))
                return found (static_cast<IBStream*> (this), obj);

            if (sizeable && FUnknownPrivate::iidEqual (iid, ISizeableStream::iid))
                return found (static_cast<ISizeableStream*> (this), obj);

            *obj = nullptr;
            return kNoInterface;
        }

        uint32 PLUGIN_API addRef() override { return ++references; }

        uint32 PLUGIN_API release() override
        {
            const auto left = --references;
            if (left == 0)
                delete this;
            return left;
        }

        tresult PLUGIN_API read (void* buffer, int32 numBytes, int32* numBytesRead) override
        {
            const auto available = (int64) content.size() - position;
            const auto copied = (int32) std::clamp<int64> (std::min<int64> (numBytes, maxChunk), 0, available);
            std::memcpy (buffer, content.data() + position, (size_t) copied);
            position += copied;

            if (numBytesRead != nullptr)
                *numBytesRead = report (calls++, numBytes, copied);
            return kResultOk;
        }

        tresult PLUGIN_API write (void*, int32, int32*) override { return kResultFalse; }

        tresult PLUGIN_API seek (int64 pos, int32 mode, int64* result) override
        {
            if (mode != kIBSeekSet || pos < 0)
                return kResultFalse;

            position = std::min<int64> (pos, (int64) content.size());
            calls = 0;
            if (result != nullptr)
                *result = position;
            return kResultTrue;
        }

        tresult PLUGIN_API tell (int64* pos) override
        {
            *pos = position;
            return kResultOk;
        }

        tresult PLUGIN_API getStreamSize (int64& size) override
        {
            size = (int64) content.size();
            return kResultOk;
        }

        tresult PLUGIN_API setStreamSize (int64) override { return kResultFalse; }

    private:
        template <typename Interface>
        tresult found (Interface* object, void** obj)
        {
            addRef();
            *obj = object;
            return kResultOk;
        }

        std::vector<char> content;
        bool sizeable;
        int32 maxChunk;
        Report report;
        int64 position = 0;
        int calls = 0;
        std::atomic<uint32> references { 1 };
    };

    struct StreamCase
    {
        const char* name;
        int32 maxChunk;
        Report report;
        bool restores;   // otherwise the state is refused and A4 stays 432
    };

    void PrintTo (const StreamCase& streamCase, std::ostream* out) { *out << streamCase.name; }

    const Report truthful = [] (int, int32, int32 copied) { return copied; };
}

class StreamFromTheHost : public testing::TestWithParam<std::tuple<StreamCase, bool>> {};

TEST_P (StreamFromTheHost, RestoresOnlyWhatItReallyDelivered)
{
    const auto& [streamCase, sizeable] = GetParam();
    VelkorinInstance source;
    ASSERT_TRUE (source.isReady());
    ASSERT_EQ (source.startProcessing (48000.0, 512), kResultOk);
    setA4 (source, 450);
    const auto state = source.saveState();

    VelkorinInstance plugin;
    ASSERT_TRUE (processingWithA4At432 (plugin));

    const auto before = residentBytes();
    auto stream = owned (new ScriptedStream (state, sizeable, streamCase.maxChunk, streamCase.report));
    const auto result = plugin.component()->setState (stream);
    EXPECT_LT (residentBytes() - before, memoryMargin);

    EXPECT_EQ (result, streamCase.restores ? kResultOk : kResultFalse);
    EXPECT_EQ (savedA4 (plugin.saveState()), streamCase.restores ? 450 : 432);
    expectPassesAudioThrough (plugin);
}

INSTANTIATE_TEST_SUITE_P (HostileInput, StreamFromTheHost, testing::Combine (testing::Values (
    StreamCase { "Truthful", INT_MAX, truthful, true },
    StreamCase { "SevenBytesAtATime", 7, truthful, true },
    StreamCase { "OneByteAtATime", 1, truthful, true },
    StreamCase { "AThousandMoreThanAsked", INT_MAX, [] (int, int32 asked, int32) { return asked + 1000; }, false },
    StreamCase { "LargestCount", INT_MAX, [] (int, int32, int32) { return INT32_MAX; }, false },
    StreamCase { "MinusAThousand", INT_MAX, [] (int, int32, int32) { return -1000; }, false },
    StreamCase { "ShortThenLargest", INT_MAX,
                 [] (int call, int32 asked, int32) { return call == 0 ? asked - 1 : INT32_MAX; }, false }),
    testing::Bool()),
    [] (const auto& test)
    {
        return std::string (std::get<0> (test.param).name) + (std::get<1> (test.param) ? "Sizeable" : "Plain");
    });

TEST (HostileInput, AStateBeyondAMebibyteIsRefused)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    setA4 (plugin, 432, false);

    // The plug-in's own block, then more than a mebibyte of zeros: whatever
    // it holds, no state of this plug-in is that large.
    auto state = blockWithA4Text ("450");
    state.resize (state.size() + 1024 * 1024 + 1);

    for (const bool sizeable : { true, false })
    {
        auto stream = owned (new ScriptedStream (state, sizeable, INT_MAX, truthful));
        EXPECT_EQ (plugin.component()->setState (stream), kResultFalse);
        EXPECT_EQ (savedA4 (plugin.saveState()), 432);
    }
}
