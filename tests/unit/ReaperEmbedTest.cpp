// The processor's client extensions and what they keep of the host context.

#include "ReaperEmbed.h"
#include "VelkorinAudioProcessor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
    // REAPER's host interface, counting its references.
    struct CountedReaperHost final : reaper::IReaperHostApplication
    {
        // Refuses every interface and nulls the out pointer; the tests only need its reference
        // count.
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }

        // references starts at 1 for the test's own hold, so any value above 1 shows that the
        // embedding is still holding this host.
        Steinberg::uint32 PLUGIN_API addRef() override { return (Steinberg::uint32) ++references; }
        Steinberg::uint32 PLUGIN_API release() override { return (Steinberg::uint32) --references; }
        void* PLUGIN_API getReaperApi (const char*) override { return nullptr; }
        void* PLUGIN_API getReaperParent (Steinberg::uint32) override { return nullptr; }
        void* PLUGIN_API reaperExtended (Steinberg::uint32, void*, void*, void*) override { return nullptr; }

        int references = 1;
    };

    // A host context that answers the query for REAPER's interface as told.
    struct StubContext final : Steinberg::FUnknown
    {
        // failsButFillsThePointer returns kResultFalse yet still writes the host into obj without
        // an addRef. This checks that the embedding goes by the result code, not by whether the
        // pointer was filled.
        enum class Answer { offers, refuses, failsButFillsThePointer };

        StubContext (Answer a, CountedReaperHost* h = nullptr) : answer (a), host (h) {}

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID requested, void** obj) override
        {
            ++queries;
            const bool forReaper = Steinberg::FUnknownPrivate::iidEqual (requested, reaper::reaperHostApplicationIID);

            switch (answer)
            {
                case Answer::offers:
                    if (! forReaper)
                        break;
                    // The reference is taken before the pointer is handed out, so the caller owns
                    // it and must release it.
                    host->addRef();
                    *obj = static_cast<reaper::IReaperHostApplication*> (host);
                    return Steinberg::kResultOk;

                case Answer::failsButFillsThePointer:
                    *obj = static_cast<reaper::IReaperHostApplication*> (host);
                    return Steinberg::kResultFalse;

                case Answer::refuses:
                    break;
            }

            *obj = nullptr;
            return Steinberg::kNoInterface;
        }

        // The contexts live on the test's stack, so their own reference counts are constant and
        // not tracked.
        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

        Answer answer;
        CountedReaperHost* host;
        int queries = 0;
    };

    // The cast relies on getVST3ClientExtensions returning the processor's ReaperEmbed; the first
    // test checks that the two pointers are equal.
    ReaperEmbed& embedOf (VelkorinAudioProcessor& processor)
    {
        return *static_cast<ReaperEmbed*> (processor.getVST3ClientExtensions());
    }
}

TEST (ReaperEmbed, CreatedOnTheFirstRequestAndKeptForTheProcessorsLife)
{
    VelkorinAudioProcessor processor;
    // The embedding is created lazily, so a processor that is never asked for its extensions never
    // builds one.
    EXPECT_EQ (processor.reaperEmbed, nullptr) << "not made before it is asked for";

    auto* first = processor.getVST3ClientExtensions();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (processor.getVST3ClientExtensions(), first);
    EXPECT_EQ (first, processor.reaperEmbed.get());
    EXPECT_EQ (&embedOf (processor).getProcessor(), &processor);
    EXPECT_EQ (embedOf (processor).getReaperHost(), nullptr);
}

TEST (ReaperEmbed, OtherExtensionsKeepTheFrameworkDefaults)
{
    VelkorinAudioProcessor processor;
    auto* extensions = processor.getVST3ClientExtensions();

    // obj first points at itself, a non-null value, so the test can see that the call writes
    // nullptr.
    void* obj = &obj;
    EXPECT_EQ (extensions->queryIAudioProcessor (reaper::reaperUIEmbedInterfaceIID, &obj), -1);
    EXPECT_EQ (obj, nullptr);
    EXPECT_TRUE (extensions->getPluginHasMainInput());
    EXPECT_TRUE (extensions->getCompatibleClasses().empty());
}

TEST (ReaperEmbed, ControllerQueryAnswersOnlyTheEmbeddingInterface)
{
    VelkorinAudioProcessor processor;
    auto* extensions = processor.getVST3ClientExtensions();

    // Each of these identifiers must be refused, including REAPER's host interface, which the
    // embedding uses but does not offer.
    const Steinberg::TUID others[] = {
        INLINE_UID (0x00000000, 0x00000000, 0xC0000000, 0x00000046), // FUnknown
        INLINE_UID (0x79655E36, 0x77EE4267, 0xA573FEF7, 0x4912C27C), // REAPER's host interface
        INLINE_UID (0x049BF9E7, 0xBC74EAD0, 0xC4101E86, 0x7F725980), // one bit off
    };

    for (const auto& iid : others)
    {
        void* obj = &obj;
        EXPECT_EQ (extensions->queryIEditController (iid, &obj), Steinberg::kNoInterface);
        EXPECT_EQ (obj, nullptr);
    }

    void* obj = nullptr;
    // Only the embedding interface is answered, and the answer comes with a reference the caller
    // now holds.
    ASSERT_EQ (extensions->queryIEditController (reaper::reaperUIEmbedInterfaceIID, &obj), Steinberg::kResultOk);
    auto* ui = static_cast<reaper::IReaperUIEmbedInterface*> (obj);
    EXPECT_EQ (ui->addRef(), 3u) << "1 at construction, 1 for the query, 1 now";

    // The embedding refuses a query that gives it nowhere to answer.
    EXPECT_EQ (ui->queryInterface (reaper::reaperUIEmbedInterfaceIID, nullptr), Steinberg::kInvalidArgument);
    // This undoes only the test's own addRef; the reference taken by the query is left alone.
    EXPECT_EQ (ui->release(), 2u);
}

TEST (ReaperEmbed, IdentifiersHaveTheirPlatformLayout)
{
   #if COM_COMPATIBLE
    // The expected bytes depend on COM_COMPATIBLE, because the SDK lays out an identifier's
    // leading fields differently on COM platforms.
    const unsigned char embed[] = { 0xe7, 0xf9, 0x9b, 0x04, 0x74, 0xbc, 0xd0, 0xea, 0xc4, 0x10, 0x1e, 0x86, 0x7f, 0x72, 0x59, 0x81 };
    const unsigned char host[] = { 0x36, 0x5e, 0x65, 0x79, 0xee, 0x77, 0x67, 0x42, 0xa5, 0x73, 0xfe, 0xf7, 0x49, 0x12, 0xc2, 0x7c };
   #else
    const unsigned char embed[] = { 0x04, 0x9b, 0xf9, 0xe7, 0xbc, 0x74, 0xea, 0xd0, 0xc4, 0x10, 0x1e, 0x86, 0x7f, 0x72, 0x59, 0x81 };
    const unsigned char host[] = { 0x79, 0x65, 0x5e, 0x36, 0x77, 0xee, 0x42, 0x67, 0xa5, 0x73, 0xfe, 0xf7, 0x49, 0x12, 0xc2, 0x7c };
   #endif

    EXPECT_EQ (std::memcmp (reaper::reaperUIEmbedInterfaceIID, embed, 16), 0);
    EXPECT_EQ (std::memcmp (reaper::reaperHostApplicationIID, host, 16), 0);
}

TEST (ReaperEmbed, KeepsReapersHostInterfaceOnlyWhenTheContextOffersIt)
{
    // Each host starts at 1 reference, the test's own.
    CountedReaperHost first, second;
    StubContext offersFirst (StubContext::Answer::offers, &first);
    StubContext offersSecond (StubContext::Answer::offers, &second);
    StubContext refuses (StubContext::Answer::refuses);
    StubContext failsButFills (StubContext::Answer::failsButFillsThePointer, &second);

    {
        VelkorinAudioProcessor processor;
        auto& embed = embedOf (processor);

        embed.setIHostApplication (&offersFirst);
        EXPECT_EQ (embed.getReaperHost(), &first);
        // 2 means the test's hold plus the one the embedding kept from the successful query.
        EXPECT_EQ (first.references, 2);

        // A later context without the interface clears it, even after a good one.
        embed.setIHostApplication (&refuses);
        EXPECT_EQ (embed.getReaperHost(), nullptr);
        // Dropping the interface also releases it, so first is back to 1.
        EXPECT_EQ (first.references, 1);

        embed.setIHostApplication (&offersFirst);
        // Trace: offersFirst takes first to 2. failsButFills then releases it back to 1, and
        // second stays at 1 because neither the stub nor the embedding touched its count.
        embed.setIHostApplication (&failsButFills);
        EXPECT_EQ (embed.getReaperHost(), nullptr) << "only a successful answer counts";
        EXPECT_EQ (first.references, 1);
        EXPECT_EQ (second.references, 1);

        embed.setIHostApplication (&offersFirst);
        // A null context clears the host the same way a refusing one does, and releases it.
        embed.setIHostApplication (nullptr);
        EXPECT_EQ (embed.getReaperHost(), nullptr);
        EXPECT_EQ (first.references, 1);

        embed.setIHostApplication (&offersFirst);
        // Switching hosts releases the old one (first back to 1) and keeps the new one (second at
        // 2).
        embed.setIHostApplication (&offersSecond);
        EXPECT_EQ (embed.getReaperHost(), &second);
        EXPECT_EQ (first.references, 1);
        EXPECT_EQ (second.references, 2);

        // The embedding still answers without REAPER's interface.
        embed.setIHostApplication (&refuses);
        void* obj = nullptr;
        ASSERT_EQ (embed.queryIEditController (reaper::reaperUIEmbedInterfaceIID, &obj), Steinberg::kResultOk);
        auto* ui = static_cast<reaper::IReaperUIEmbedInterface*> (obj);
        // The left-button message is answered with 1 even though no REAPER host is held.
        EXPECT_EQ (ui->embed_message (reaper::REAPER_FXEMBED_WM_LBUTTONDOWN, 0, 0), 1u);

        embed.setIHostApplication (&offersSecond);
        // Trace: the refusing context at the step above released second to 1, and this offer takes
        // it back to 2.
        EXPECT_EQ (second.references, 2);
    }

    // Destroying the processor, and with it the embedding, releases the last host it held.
    EXPECT_EQ (second.references, 1) << "released when the processor goes";
}
