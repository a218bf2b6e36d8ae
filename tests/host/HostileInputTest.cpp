// Hostile input reaching the built plug-in from a host or a project file:
// saved states crafted to make the framework's wrapper or the plug-in read
// out of bounds, loop or allocate without end; sample rates no working host
// gives; parameter values that are not numbers; process calls that break the
// host's side of the contract. None may crash or hang the host, and the
// plug-in must go on working afterwards.

#include "HostileInput.h"
#include "ReaperSession.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

using namespace host_state;
using namespace hostile_input;

namespace
{
    // The seed states of the fuzzer (written by tests/fuzz/make_corpus.py).
    std::vector<char> corpusState (const std::string& name)
    {
        std::ifstream file (std::string (VELKORIN_FUZZ_CORPUS) + "/" + name, std::ios::binary);
        return { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
    }
}

//==============================================================================
struct CraftedStateCase
{
    const char* file;
    int a4After;   // starting from 432
};

void PrintTo (const CraftedStateCase& crafted, std::ostream* out) { *out << crafted.file; }

class CraftedState : public testing::TestWithParam<CraftedStateCase> {};

TEST_P (CraftedState, RestoresOnlyWhatIsWholeAndLeavesThePluginWorking)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (processingWithA4At432 (plugin));

    const auto state = corpusState (GetParam().file);
    ASSERT_FALSE (state.empty());

    const auto before = residentBytes();
    plugin.restoreState (state);
    EXPECT_LT (residentBytes() - before, memoryMargin);

    EXPECT_EQ (savedA4 (plugin.saveState()), GetParam().a4After);
    EXPECT_EQ (controllerA4 (plugin), GetParam().a4After);
    expectPassesAudioThrough (plugin);
}

INSTANTIATE_TEST_SUITE_P (HostileInput, CraftedState, testing::Values (
    // What the plug-in and the framework write restores as ever.
    CraftedStateCase { "own-440", 440 },
    CraftedStateCase { "own-466-bypassed", 466 },
    CraftedStateCase { "own-415-block-only", 415 },
    // A forged length of the framework's private section: the state is
    // ignored.
    CraftedStateCase { "forged-length-0", 432 },
    CraftedStateCase { "forged-length-state-size", 432 },
    CraftedStateCase { "forged-length-2p40", 432 },
    CraftedStateCase { "forged-length-2p44-256", 432 },
    CraftedStateCase { "forged-length-2p64-256", 432 },
    // A private section that claims two billion entries: the reading of the
    // section stops, the plug-in's own block before it is whole.
    CraftedStateCase { "private-2147483647-properties", 440 },
    CraftedStateCase { "private-2147483647-children", 440 },
    CraftedStateCase { "private-array-2147483647-elements", 440 },
    // Text with a UTF-8 lead byte at its end: ignored.
    CraftedStateCase { "lead-byte-in-attribute", 432 },
    CraftedStateCase { "lead-byte-after-element", 432 },
    // A processing instruction inside the element, before text: the
    // framework's parser used to loop over it for ever.
    CraftedStateCase { "instruction-in-element-content", 450 },
    // A document type: the state is ignored before its entities are ever
    // expanded. One whose entity text ends in a cut-short character
    // reference made the parser read past that text; the other kept it busy
    // for minutes.
    CraftedStateCase { "hex-reference-ending-an-entity", 432 },
    CraftedStateCase { "doctype-that-keeps-the-parser-busy", 432 },
    // Elements nested thousands deep: ignored before the parser recursed
    // through all of the stack.
    CraftedStateCase { "nested-elements-8000", 432 },
    // Two empty binary values for one property in the private section: the
    // plug-in's own block restores.
    CraftedStateCase { "private-empty-binary-twice", 440 },
    // One property given twice as arrays, one holding a NaN: comparing the
    // two turns the NaN into text, defined now; the own block restores.
    CraftedStateCase { "private-array-holding-nan", 440 },
    // The bypass flag as text that is no UTF-8: read no further than it goes.
    CraftedStateCase { "private-bypass-broken-utf8", 440 },
    // A number compared with a text whose exponent has twelve digits.
    CraftedStateCase { "private-array-exponent-of-twelve-digits", 440 },
    // A count of the private tree's children whose negation overflowed; the
    // overflow changed nothing the release build shows, so only the
    // sanitized build, where UndefinedBehaviorSanitizer reports it, can fail.
    CraftedStateCase { "private-children-int-min", 440 },
    // The bypass flag as a double that is not a number (see StoredBypass).
    CraftedStateCase { "private-bypass-nan", 440 }),
    [] (const auto& test)
    {
        auto name = std::string (test.param.file);
        std::replace (name.begin(), name.end(), '-', '_');
        return name;
    });

//==============================================================================
// The bypass flag as the framework's private section stores it, given as
// other values than the flag the framework writes: numbers that are not
// finite are ignored, and bypass keeps its value; any other stored value
// sets it, as it always did.
namespace
{
    // A state of the plug-in's own block, then a private section that holds
    // one bypass value, given as its type byte and content.
    std::vector<char> stateWithStoredBypass (const std::vector<char>& saved, const std::string& storedValue)
    {
        using namespace std::string_literals;
        const auto tree = privateDataMark + "\0"s
                        + "\x01\x01"s + "Bypass\0"s              // one property
                        + "\x01"s + (char) storedValue.size() + storedValue
                        + "\0"s;                                 // no children

        const auto ownBlockSize = 9 + stateXml (saved).size();
        std::vector<char> state (saved.begin(), saved.begin() + (std::ptrdiff_t) ownBlockSize);
        state.resize (state.size() + 8, 0);
        state.insert (state.end(), tree.begin(), tree.end());
        for (size_t i = 0; i < 8; ++i)
            state.push_back ((char) ((uint64) tree.size() >> (8 * i)));
        state.insert (state.end(), privateDataMark.begin(), privateDataMark.end());
        return state;
    }

    std::string storedDouble (double value)
    {
        std::string bytes (1 + sizeof (double), '\x04');
        std::memcpy (bytes.data() + 1, &value, sizeof (double));
        return bytes;
    }

    // The bypass flag of a state the plug-in saved, as the framework writes
    // it: the property's name, its terminator, the value's size (1, in two
    // bytes) and its type, true or false; -1 when there is none.
    int savedBypass (const std::vector<char>& state)
    {
        const std::string flag = "Bypass";
        const auto found = std::search (state.begin(), state.end(), flag.begin(), flag.end());
        if (state.end() - found < (std::ptrdiff_t) flag.size() + 4)
            return -1;
        const auto value = found + (std::ptrdiff_t) flag.size() + 3;
        return *value == '\x02' ? 1 : (*value == '\x03' ? 0 : -1);
    }

    struct StoredBypassCase
    {
        const char* name;
        std::string storedValue;
        bool bypassedBefore, bypassedAfter;
    };

    void PrintTo (const StoredBypassCase& stored, std::ostream* out) { *out << stored.name; }
}

class StoredBypass : public testing::TestWithParam<StoredBypassCase> {};

TEST_P (StoredBypass, IsTakenOnlyWhenItIsAFiniteValue)
{
    const auto& stored = GetParam();
    VelkorinInstance plugin;
    ASSERT_TRUE (processingWithA4At432 (plugin));
    const auto bypass = plugin.bypassParameter();
    ASSERT_TRUE (bypass.has_value());
    sendParameters (plugin, { { bypass->id, stored.bypassedBefore ? 1.0 : 0.0 } });
    ASSERT_EQ (savedBypass (plugin.saveState()), stored.bypassedBefore ? 1 : 0);

    EXPECT_EQ (plugin.restoreState (stateWithStoredBypass (plugin.saveState(), stored.storedValue)), kResultOk);

    EXPECT_EQ (plugin.controller()->getParamNormalized (bypass->id), stored.bypassedAfter ? 1.0 : 0.0);
    EXPECT_EQ (savedBypass (plugin.saveState()), stored.bypassedAfter ? 1 : 0);
    EXPECT_EQ (savedA4 (plugin.saveState()), 432) << "the plug-in's own block restores";
}

INSTANTIATE_TEST_SUITE_P (HostileInput, StoredBypass, testing::Values (
    StoredBypassCase { "NaNWhileOff", storedDouble (std::numeric_limits<double>::quiet_NaN()), false, false },
    StoredBypassCase { "NaNWhileOn", storedDouble (std::numeric_limits<double>::quiet_NaN()), true, true },
    StoredBypassCase { "PlusInfinityWhileOff", storedDouble (std::numeric_limits<double>::infinity()), false, false },
    StoredBypassCase { "MinusInfinityWhileOn", storedDouble (-std::numeric_limits<double>::infinity()), true, true },
    StoredBypassCase { "TrueAsTheFrameworkWritesIt", "\x02", false, true },
    StoredBypassCase { "FalseAsTheFrameworkWritesIt", "\x03", true, false },
    StoredBypassCase { "OneAsADouble", storedDouble (1.0), false, true },
    StoredBypassCase { "ZeroAsADouble", storedDouble (0.0), true, false }),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
// State texts longer than the plug-in writes, followed by the private section
// as the framework writes it. A later version's longer state still restores
// A4; texts beyond the bound, which took the parser and the value tree
// seconds, and elements nested deeper than the parser goes are ignored.
namespace
{
    std::string xmlText (const std::string& element) { return xmlDeclaration + " " + element; }

    std::string nestedElements (int depth, const std::string& innermost = {})
    {
        std::string opening, closing;
        for (int level = 0; level < depth; ++level)
        {
            opening += "<a>";
            closing += "</a>";
        }
        return xmlText ("<VELKORIN version=\"1\" a4=\"433\">" + opening + innermost + closing + "</VELKORIN>");
    }

    // Nested as deep as given, and as many empty elements innermost as the
    // length leaves room for.
    std::string nestedHoldingEmptyElements (int depth, size_t length)
    {
        const auto emptyElements = (length - nestedElements (depth).size()) / 4;
        std::string innermost;
        for (size_t i = 0; i < emptyElements; ++i)
            innermost += "<b/>";
        return nestedElements (depth, innermost);
    }

    std::string manyAttributes (int count)
    {
        std::string element = "<VELKORIN version=\"1\" a4=\"433\"";
        for (int i = 0; i < count; ++i)
            element += " a" + std::to_string (i) + "=\"0\"";
        return xmlText (element + "/>");
    }

    // The plug-in's element, padded by one further attribute to a text of
    // exactly the given length.
    std::string paddedTo (size_t length)
    {
        const auto bare = xmlText ("<VELKORIN version=\"1\" a4=\"433\" pad=\"\"/>");
        return xmlText ("<VELKORIN version=\"1\" a4=\"433\" pad=\"" + std::string (length - bare.size(), 'x') + "\"/>");
    }

    // A block around the text, then the private section of a state the
    // plug-in saved.
    std::vector<char> withPrivateSection (const std::string& text, const std::vector<char>& saved)
    {
        auto state = wrapXml (text);
        const auto ownBlockSize = 9 + stateXml (saved).size();
        state.insert (state.end(), saved.begin() + (std::ptrdiff_t) ownBlockSize, saved.end());
        return state;
    }
}

struct StateTextCase
{
    const char* name;
    std::string text;
    int a4After;   // starting from 432
};

void PrintTo (const StateTextCase& textCase, std::ostream* out) { *out << textCase.name; }

class LongStateText : public testing::TestWithParam<StateTextCase> {};

TEST_P (LongStateText, RestoresA4OnlyWithinTheBounds)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (processingWithA4At432 (plugin));

    EXPECT_EQ (plugin.restoreState (withPrivateSection (GetParam().text, plugin.saveState())), kResultOk);

    EXPECT_EQ (savedA4 (plugin.saveState()), GetParam().a4After);
    EXPECT_EQ (controllerA4 (plugin), GetParam().a4After);
    expectPassesAudioThrough (plugin);
}

INSTANTIATE_TEST_SUITE_P (HostileInput, LongStateText, testing::Values (
    StateTextCase { "NestedThirtyThousandDeep", nestedElements (30000), 432 },
    StateTextCase { "NestedEightThousandDeep", nestedElements (8000), 432 },
    StateTextCase { "SixtyThousandAttributes", manyAttributes (60000), 432 },
    StateTextCase { "LongestTextTaken", paddedTo (64 * 1024), 433 },
    StateTextCase { "OneByteLonger", paddedTo (64 * 1024 + 1), 432 },
    StateTextCase { "FiveThousandAttributesWithinTheLength", manyAttributes (5000), 433 },
    StateTextCase { "ChildElementsWithinTheLength", nestedElements (20), 433 },
    StateTextCase { "NestedAsDeepAsTheParserGoes", nestedElements (255), 433 },
    StateTextCase { "NestedOneLevelDeeper", nestedElements (256), 432 },
    StateTextCase { "NestedDeepHoldingSixteenThousandElements", nestedHoldingEmptyElements (255, 64 * 1024), 433 }),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
class UnusableSampleRate : public testing::TestWithParam<double> {};

TEST_P (UnusableSampleRate, LeavesTheAnalyserIdleAndPassesAudioThrough)
{
    // What the compact view shows once the reading is gone: the last note,
    // dimmed, from the history.
    ReaperSession reference (true);
    ASSERT_TRUE (reference.isReady());
    reference.play (440.0);
    reference.hosted().startProcessing (48000.0, 512);
    reference.hosted().stopProcessing();
    StandInBitmap readingGone ({ .width = 200, .height = 40 });
    ASSERT_EQ (reference.paint (readingGone), 1u);

    ReaperSession session (true);
    ASSERT_TRUE (session.isReady());
    session.play (440.0);
    StandInBitmap withReading ({ .width = 200, .height = 40 });
    ASSERT_EQ (session.paint (withReading), 1u);
    ASSERT_NE (withReading.memory, readingGone.memory);

    auto& plugin = session.hosted();
    const auto before = residentBytes();
    plugin.startProcessing (GetParam(), 512);
    EXPECT_LT (residentBytes() - before, memoryMargin);

    for (int block = 0; block < 200; ++block)
        expectPassesAudioThrough (plugin);
    plugin.stopProcessing();

    StandInBitmap afterwards ({ .width = 200, .height = 40 });
    ASSERT_EQ (session.paint (afterwards), 1u);
    EXPECT_EQ (afterwards.memory, readingGone.memory) << "no reading, the history kept";
}

INSTANTIATE_TEST_SUITE_P (HostileInput, UnusableSampleRate, testing::Values (
    0.0, 1.0, -48000.0, 7999.0, 768001.0, 1.0e9, 2.0e10, 1.0e11,
    std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
    std::numeric_limits<double>::quiet_NaN()));

//==============================================================================
struct ParameterValueCase
{
    const char* name;
    double normalised;
    int a4After;   // starting from 432
};

void PrintTo (const ParameterValueCase& value, std::ostream* out) { *out << value.name; }

class HostParameterValue : public testing::TestWithParam<std::tuple<ParameterValueCase, bool>> {};

TEST_P (HostParameterValue, KeepsA4AWholeNumberInRange)
{
    const auto [value, fromTheController] = GetParam();
    VelkorinInstance plugin;
    ASSERT_TRUE (processingWithA4At432 (plugin));
    const auto a4 = plugin.a4Parameter();
    ASSERT_TRUE (a4.has_value());

    if (fromTheController)
        plugin.controller()->setParamNormalized (a4->id, value.normalised);
    else
        sendParameters (plugin, { { a4->id, value.normalised } });

    EXPECT_EQ (savedA4 (plugin.saveState()), value.a4After);
    const auto shown = plugin.controller()->getParamNormalized (a4->id);
    EXPECT_TRUE (shown >= 0.0 && shown <= 1.0) << shown;
    expectPassesAudioThrough (plugin);
}

INSTANTIATE_TEST_SUITE_P (HostileInput, HostParameterValue, testing::Combine (testing::Values (
    ParameterValueCase { "NaN", std::numeric_limits<double>::quiet_NaN(), 432 },
    ParameterValueCase { "PlusInfinity", std::numeric_limits<double>::infinity(), 432 },
    ParameterValueCase { "MinusInfinity", -std::numeric_limits<double>::infinity(), 432 },
    ParameterValueCase { "MinusOne", -1.0, 415 },
    ParameterValueCase { "Two", 2.0, 466 }), testing::Bool()),
    [] (const auto& test)
    {
        return std::string (std::get<0> (test.param).name) + (std::get<1> (test.param) ? "FromTheController" : "InProcess");
    });

//==============================================================================
// Process calls that break the host's contract are refused before anything
// is read or written: every output sample keeps the value it had.
struct BrokenProcessCase
{
    const char* name;
    int32 numSamples;
    bool nullInputs;
    bool nullOutputs;
    int32 inputChannels = 2;
    int32 outputChannels = 2;
    int32 sampleSize = kSample32;
};

void PrintTo (const BrokenProcessCase& broken, std::ostream* out) { *out << broken.name; }

class BrokenProcessCall : public testing::TestWithParam<BrokenProcessCase> {};

TEST_P (BrokenProcessCall, IsRefusedAndWritesNothing)
{
    constexpr int32 maxBlock = 512;
    constexpr size_t bufferLength = size_t { 1 } << 20;
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());
    ASSERT_EQ (plugin.startProcessing (48000.0, maxBlock), kResultOk);

    // Buffers as long as the largest block claimed, so that whatever goes
    // wrong goes wrong inside the plug-in.
    std::vector<std::vector<float>> inputs (2, std::vector<float> (bufferLength, 0.5f));
    std::vector<std::vector<float>> outputs (2, std::vector<float> (bufferLength, testhost::HostedPlugin::outputSentinel));
    float* inputPointers[] = { inputs[0].data(), inputs[1].data() };
    float* outputPointers[] = { outputs[0].data(), outputs[1].data() };
    AudioBusBuffers inputBus {}, outputBus {};
    inputBus.numChannels = GetParam().inputChannels;
    outputBus.numChannels = GetParam().outputChannels;
    inputBus.channelBuffers32 = inputPointers;
    outputBus.channelBuffers32 = outputPointers;

    ProcessData data {};
    data.processMode = kRealtime;
    data.symbolicSampleSize = GetParam().sampleSize;
    data.numSamples = GetParam().numSamples;
    data.numInputs = data.numOutputs = 1;
    data.inputs = GetParam().nullInputs ? nullptr : &inputBus;
    data.outputs = GetParam().nullOutputs ? nullptr : &outputBus;

    EXPECT_EQ (plugin.processor()->process (data), kResultFalse);
    for (const auto& channel : outputs)
        EXPECT_TRUE (std::all_of (channel.begin(), channel.end(),
                                  [] (float x) { return x == testhost::HostedPlugin::outputSentinel; }));

    expectPassesAudioThrough (plugin);
}

INSTANTIATE_TEST_SUITE_P (HostileInput, BrokenProcessCall, testing::Values (
    BrokenProcessCase { "MinusOneSample", -1, false, false },
    BrokenProcessCase { "MostNegative", INT_MIN, false, false },
    BrokenProcessCase { "NullInputs", 256, true, false },
    BrokenProcessCase { "NullOutputs", 256, false, true },
    BrokenProcessCase { "MinusOneInputChannel", 256, false, false, -1, 2 },
    BrokenProcessCase { "MinusOneOutputChannel", 256, false, false, 2, -1 },
    BrokenProcessCase { "MostNegativeChannelCounts", 256, false, false, INT_MIN, INT_MIN },
    // Doubles after a setup for floats: the buffers would be read and
    // written as the wrong type.
    BrokenProcessCase { "DoublesAfterASetupForFloats", 256, false, false, 2, 2, kSample64 }),
    [] (const auto& test) { return std::string (test.param.name); });

TEST (HostileInput, BusArrangementsFromNullArraysAreRefused)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());

    EXPECT_EQ (plugin.processor()->setBusArrangements (nullptr, 1, nullptr, 1), kResultFalse);
    EXPECT_EQ (plugin.setArrangements (SpeakerArr::kMono, SpeakerArr::kMono), kResultTrue);

    ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);
    AudioChannels output (1);
    const AudioChannels input { testInput()[0] };
    EXPECT_EQ (plugin.process (input, output), kResultTrue);
    EXPECT_EQ (output, input);
}
