/*
 * Checks how the plug-in saves and restores its state through a test host. The state opens with a
 * block of 80 bytes: a 4-byte magic, a little-endian text length at offset 4, and the XML text
 * from offset 8. The framework's private data follows that block. A4 changes sent while processing
 * must appear in a saved state, and a state restored into a fresh instance must come back whole.
 * Blocks that are out of range, missing A4 or odd are clamped or defaulted, and malformed blocks
 * leave A4 at 432 with audio still passing through.
 */
#include "HostState.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <regex>

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::AudioChannels;
using testhost::Connection;

using namespace host_state;

TEST (State, FreshInstanceSavesTheDefaultBlockFollowedByTheFrameworksPrivateData)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    const auto state = plugin.saveState();

    // 80 bytes of the plug-in's own, then the framework's section.
    ASSERT_GT (state.size(), 80u);
    EXPECT_EQ (std::memcmp (state.data(), stateMagic, 4), 0);
    // The 71 bytes of text run from offset 8 to 78, so the block's last byte is offset 79.
    EXPECT_EQ (readLittleEndian32 (state.data() + 4), 71u);
    EXPECT_EQ (stateXml (state), xmlDeclaration + " <VELKORIN version=\"1\" a4=\"440\"/>");
    // The byte just after the text, at 8 + 71 = 79, must be zero.
    EXPECT_EQ (state[79], 0);
    EXPECT_EQ (std::string (state.end() - static_cast<long> (privateDataMark.size()), state.end()), privateDataMark);
}

struct AutomationCase
{
    double normalised;
    int expectedHertz;
};

// Lets gtest show a case by its normalised value in test names and failure messages.
void PrintTo (const AutomationCase& automation, std::ostream* out) { *out << automation.normalised; }

class A4ChangesInProcess : public testing::TestWithParam<std::tuple<AutomationCase, bool>> {};

TEST_P (A4ChangesInProcess, AppearInTheSavedStateAsWholeHertz)
{
    // Each automation value runs twice, once with withAudio true and once false.
    const auto [automation, withAudio] = GetParam();
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);
    const auto a4 = plugin.a4Parameter();
    ASSERT_TRUE (a4.has_value());

    sendParameters (plugin, { { a4->id, automation.normalised } }, withAudio);
    const auto state = plugin.saveState();
    EXPECT_EQ (savedA4 (state), automation.expectedHertz);
    // Every A4 from 415 to 466 has three digits, so the text length stays 71 whatever value was
    // sent.
    EXPECT_EQ (readLittleEndian32 (state.data() + 4), 71u);
}

// Values on the steps, and one between steps as continuous automation
// may send.
INSTANTIATE_TEST_SUITE_P (State, A4ChangesInProcess, testing::Combine (testing::Values (
    AutomationCase { 0.0, 415 },
    AutomationCase { normalisedA4 (432), 432 },
    AutomationCase { normalisedA4 (441), 441 },
    AutomationCase { 0.3, 430 },
    AutomationCase { 1.0, 466 }), testing::Bool()));

class StateRoundTrip : public testing::TestWithParam<Connection> {};

TEST_P (StateRoundTrip, RestoresA4AndBypassInAFreshInstance)
{
    // Declared outside the inner scope so that the original instance is destroyed before the
    // restored one is created, and the restore cannot lean on it.
    std::vector<char> state;
    {
        VelkorinInstance original (GetParam());
        ASSERT_TRUE (original.isReady());
        ASSERT_EQ (original.startProcessing (44100.0, 512), kResultOk);
        const auto a4 = original.a4Parameter();
        const auto bypass = original.bypassParameter();
        ASSERT_TRUE (a4.has_value() && bypass.has_value());

        sendParameters (original, { { a4->id, normalisedA4 (432) }, { bypass->id, 1.0 } });
        original.stopProcessing();
        state = original.saveState();
    }
    ASSERT_EQ (savedA4 (state), 432);

    VelkorinInstance restored (GetParam());
    ASSERT_TRUE (restored.isReady());
    // The fresh instance shows 440 first, so reading 432 later can only come from the restored
    // state.
    ASSERT_EQ (controllerA4 (restored), defaultA4);

    EXPECT_EQ (restored.restoreState (state), kResultTrue);
    EXPECT_EQ (controllerA4 (restored), 432);
    EXPECT_EQ (restored.controller()->getParamNormalized (restored.bypassParameter()->id), 1.0);
    // The restored instance must save byte for byte what it was given, framework section included.
    EXPECT_EQ (restored.saveState(), state);
}

// The name generator gives each connection a readable test name.
INSTANTIATE_TEST_SUITE_P (State, StateRoundTrip, testing::Values (Connection::direct, Connection::throughProxies),
                          [] (const auto& test) { return test.param == Connection::direct ? "Direct" : "ThroughProxies"; });

struct RestoredA4Case
{
    const char* name;
    std::vector<char> block;
    int expected;
};

void PrintTo (const RestoredA4Case& restoredCase, std::ostream* out) { *out << restoredCase.name; }

class RestoredA4 : public testing::TestWithParam<RestoredA4Case> {};

TEST_P (RestoredA4, IsClampedReadAsAnIntegerOrDefaulted)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);
    // Starts from 432 so that a case expecting 440 proves the default was applied and not merely
    // left over.
    setA4 (plugin, 432, false);

    plugin.restoreState (GetParam().block);
    EXPECT_EQ (savedA4 (plugin.saveState()), GetParam().expected);
    EXPECT_EQ (controllerA4 (plugin), GetParam().expected);
}

// 0.3 in the automation cases lands on 415 + 0.3 × 51 = 430.3 Hz, saved as 430; here "500" is
// clamped to the top of the range, 466.
INSTANTIATE_TEST_SUITE_P (State, RestoredA4, testing::Values (
    RestoredA4Case { "InRange", blockWithA4Text ("466"), 466 },
    RestoredA4Case { "AboveRange", blockWithA4Text ("500"), 466 },
    RestoredA4Case { "Missing", wrapXml (xmlDeclaration + " <VELKORIN version=\"1\"/>"), 440 },
    RestoredA4Case { "TrailingLineBreak", wrapXml ("<VELKORIN version=\"1\" a4=\"450\"/>\r\n"), 450 },
    RestoredA4Case { "LengthBeyondTheData", withLength (blockWithA4Text ("452"), 500), 452 },
    RestoredA4Case { "LaterVersion", wrapXml ("<VELKORIN version=\"2\" a4=\"418\" extra=\"1\"><child/></VELKORIN>"), 418 },
    // Only the element's own attributes count, the first of two alike.
    RestoredA4Case { "ChildWithAnA4OfItsOwn", wrapXml ("<VELKORIN version=\"2\" a4=\"418\"><VELKORIN a4=\"450\"/></VELKORIN>"), 418 },
    RestoredA4Case { "A4OnlyInAChild", wrapXml ("<VELKORIN version=\"2\"><child a4=\"450\"/></VELKORIN>"), 440 },
    RestoredA4Case { "A4GivenTwice", wrapXml ("<VELKORIN version=\"1\" a4=\"418\" a4=\"450\"/>"), 418 }),
    [] (const auto& test) { return std::string (test.param.name); });

namespace
{
    // Seeded, so each random case feeds the same generator sequence on every run.
    std::vector<char> randomBytes (size_t size, unsigned seed)
    {
        std::mt19937 random (seed);
        std::uniform_int_distribution<int> byte (0, 255);
        std::vector<char> bytes (size);
        for (auto& b : bytes)
            b = static_cast<char> (byte (random));
        return bytes;
    }

    // Takes the block by value, so validBlock itself stays intact for the other cases.
    std::vector<char> withByte (std::vector<char> block, size_t offset, char value)
    {
        block[offset] = value;
        return block;
    }

    // Only used to shorten, so the data ends before the length field says it should.
    std::vector<char> truncated (std::vector<char> block, size_t size)
    {
        block.resize (size);
        return block;
    }

    // Every block below would set A4 to 466 if it were read.
    const auto validBlock = blockWithA4Text ("466");
}

struct MalformedCase
{
    const char* name;
    std::vector<char> block;
};

void PrintTo (const MalformedCase& malformedCase, std::ostream* out) { *out << malformedCase.name; }

class MalformedState : public testing::TestWithParam<MalformedCase> {};

TEST_P (MalformedState, LeavesA4Unchanged)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);
    // Sets a known A4 so that an ignored block shows up as 432 remaining and not as 466.
    setA4 (plugin, 432);

    plugin.restoreState (GetParam().block);

    EXPECT_EQ (savedA4 (plugin.saveState()), 432);
    EXPECT_EQ (controllerA4 (plugin), 432);

    // And the instance still works.
    const AudioChannels input (2, std::vector<float> (64, 0.5f));
    AudioChannels output (2);
    EXPECT_EQ (plugin.process (input, output), kResultTrue);
    EXPECT_EQ (output, input);
}

// NegativeLength uses 0x80000047, whose low bits are 0x47 = 71, the true length; only the sign bit
// differs.
INSTANTIATE_TEST_SUITE_P (State, MalformedState, testing::Values (
    MalformedCase { "Empty", {} },
    MalformedCase { "HeaderOnly", truncated (validBlock, 8) },
    MalformedCase { "WrongMagic", withByte (validBlock, 0, 0x57) },
    MalformedCase { "ZeroLength", withLength (validBlock, 0) },
    MalformedCase { "NegativeLength", withLength (validBlock, 0x80000047u) },
    // The text cut short by its length field at each point of the element:
    // after the name, after an attribute, after "a4=", inside and after its
    // value, and before the closing ">".
    MalformedCase { "CutAfterName", withLength (validBlock, 48) },
    MalformedCase { "CutAfterVersion", withLength (validBlock, 60) },
    MalformedCase { "CutAfterEquals", withLength (validBlock, 64) },
    MalformedCase { "CutAtOpeningQuote", withLength (validBlock, 65) },
    MalformedCase { "CutInsideValue", withLength (validBlock, 67) },
    MalformedCase { "CutAfterValue", withLength (validBlock, 69) },
    MalformedCase { "CutBeforeClose", withLength (validBlock, 70) },
    // Or by the end of the data.
    MalformedCase { "DataEndsAfterVersion", truncated (validBlock, 68) },
    MalformedCase { "DataEndsInsideAttributeName", truncated (validBlock, 70) },
    MalformedCase { "DataEndsAfterEquals", truncated (validBlock, 72) },
    MalformedCase { "NotXml", wrapXml ("VELKORIN a4=466") },
    MalformedCase { "OtherCase", wrapXml (xmlDeclaration + " <velkorin version=\"1\" a4=\"466\"/>") },
    MalformedCase { "OtherElement", wrapXml (xmlDeclaration + " <TUNER version=\"1\" a4=\"466\"/>") },
    MalformedCase { "RandomShort", randomBytes (9, 1) },
    MalformedCase { "RandomBlockSized", randomBytes (80, 2) },
    MalformedCase { "RandomLong", randomBytes (65536, 3) },
    MalformedCase { "RandomAfterMagic", [] {
        // The magic is correct, so this block must be refused by its length or text and not by the
        // magic check.
        auto block = randomBytes (200, 4);
        std::memcpy (block.data(), stateMagic, 4);
        return block;
    }() }),
    [] (const auto& test) { return std::string (test.param.name); });
