// The edit controller and the component as a careless or hostile host
// drives them: state handed to a controller that has no processor (not
// connected yet, or terminated), messages without attributes, strings that
// fill their buffers without a terminator or end in half a surrogate pair,
// and unit indices far out of range.
// Each is answered without a crash and without reading beyond what the host
// gave, and the plug-in goes on working.

#include "CarelessMessage.h"
#include "HostileInput.h"
#include "MemoryStream.h"

#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "pluginterfaces/vst/ivstremapparamid.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <algorithm>
#include <climits>
#include <iterator>

using namespace host_state;
using namespace hostile_input;

namespace
{
    std::vector<char> stateWithA4 (int a4)
    {
        VelkorinInstance source;
        EXPECT_EQ (source.startProcessing (48000.0, 512), kResultOk);
        setA4 (source, a4);
        return source.saveState();
    }

    tresult handStateToController (testhost::HostedPlugin& plugin, const std::vector<char>& state)
    {
        auto stream = owned (new testhost::MemoryStream (state));
        return plugin.controller()->setComponentState (stream);
    }

    tresult askCompatibleParameter (testhost::HostedPlugin& plugin)
    {
        auto remap = U::cast<IRemapParamID> (plugin.controller());
        if (remap == nullptr)
            return kNoInterface;

        TUID olderPlugin {};
        ParamID replacement = 0;
        return remap->getCompatibleParamID (olderPlugin, 0, replacement);
    }

    // Every parameter's value, as the controller holds them.
    std::vector<double> controllerValues (testhost::HostedPlugin& plugin)
    {
        std::vector<double> values;
        for (int32 i = 0; i < plugin.controller()->getParameterCount(); ++i)
        {
            ParameterInfo info {};
            plugin.controller()->getParameterInfo (i, info);
            values.push_back (plugin.controller()->getParamNormalized (info.id));
        }
        return values;
    }

    // How a host leaves a controller without its processor.
    enum class Without
    {
        connectionYet,
        controllerAfterTerminate,
        eitherHalfAfterTerminate
    };

    struct NoProcessorCase
    {
        const char* name;
        Without situation;
    };

    void PrintTo (const NoProcessorCase& noProcessor, std::ostream* out) { *out << noProcessor.name; }
}

class ControllerWithoutProcessor : public testing::TestWithParam<NoProcessorCase> {};

TEST_P (ControllerWithoutProcessor, RefusesTheStateAndChangesNothing)
{
    const auto situation = GetParam().situation;
    VelkorinInstance plugin (situation == Without::connectionYet ? testhost::Connection::notYet
                                                                  : testhost::Connection::direct);
    ASSERT_TRUE (plugin.isReady());

    if (situation == Without::eitherHalfAfterTerminate)
        plugin.component()->terminate();
    if (situation != Without::connectionYet)
        plugin.controller()->terminate();

    const auto before = controllerValues (plugin);
    const auto state = stateWithA4 (450);
    EXPECT_EQ (handStateToController (plugin, state), kResultFalse);
    EXPECT_EQ (askCompatibleParameter (plugin), kResultFalse);
    EXPECT_EQ (controllerValues (plugin), before);

    if (situation == Without::connectionYet)
    {
        // Once connected, the controller takes the state from its processor.
        ASSERT_TRUE (plugin.connectLate (testhost::Connection::direct));
        const auto a4 = plugin.a4Parameter();
        ASSERT_TRUE (a4.has_value());
        ASSERT_EQ (plugin.component()->setState (owned (new testhost::MemoryStream (state))), kResultOk);
        EXPECT_EQ (handStateToController (plugin, state), kResultOk);
        EXPECT_NEAR (plugin.controller()->getParamNormalized (a4->id), normalisedA4 (450), 1.0e-6);
    }
}

INSTANTIATE_TEST_SUITE_P (HostileInput, ControllerWithoutProcessor, testing::Values (
    NoProcessorCase { "NotConnectedYet", Without::connectionYet },
    NoProcessorCase { "ControllerTerminated", Without::controllerAfterTerminate },
    NoProcessorCase { "BothHalvesTerminated", Without::eitherHalfAfterTerminate }),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
namespace
{
    std::u16string repeated (size_t length, char16_t unit = u'x') { return std::u16string (length, unit); }

    // Texts that fill a buffer of the given units, or run past it, and end
    // in the halves of surrogate pairs that make a decoder read one unit
    // further to finish the pair.
    struct HostText
    {
        const char* name;
        std::u16string text;
    };

    std::vector<HostText> textsAround (size_t bufferUnits)
    {
        return {
            { "Short", repeated (5) },
            { "OneShortOfTheBuffer", repeated (bufferUnits - 1) },
            { "FillingTheBuffer", repeated (bufferUnits) },
            { "LongerThanTheBuffer", repeated (bufferUnits + 72) },
            { "AHighSurrogateLastInTheBuffer", repeated (bufferUnits - 1) + u'\xD800' },
            { "AHighSurrogateBeforeTheLastUnit", repeated (bufferUnits - 2) + u'\xD800' + u'x' },
            { "AHighSurrogateBeforeTheTerminator", repeated (bufferUnits - 2) + u'\xD800' },
            { "OnlyHighSurrogates", repeated (bufferUnits, u'\xDBFF') },
            { "ALowSurrogateLastInTheBuffer", repeated (bufferUnits - 1) + u'\xDC00' },
            { "ALowSurrogateBeforeTheTerminator", repeated (bufferUnits - 2) + u'\xDC00' },
        };
    }

    IPtr<testhost::CarelessMessage> textMessage (bool withAttributes, const std::u16string& text = {})
    {
        auto message = owned (new testhost::CarelessMessage ("TextMessage", withAttributes));
        if (withAttributes)
            message->getAttributes()->setString ("Text", reinterpret_cast<const TChar*> (text.c_str()));
        return message;
    }

    using StringAsked = testhost::SdkCopyAttributeList::StringAsked;

    // A text message is read into 256 units.
    constexpr uint32 textMessageBytes = 256 * sizeof (TChar);
}

TEST (HostileInput, AMessageWithoutAttributesIsAnsweredWithoutReadingThem)
{
    // A component that has not yet been told of its controller reads every
    // message it is sent.
    VelkorinInstance plugin (testhost::Connection::notYet);
    ASSERT_TRUE (plugin.isReady());

    EXPECT_EQ (U::cast<IConnectionPoint> (plugin.controller())->notify (textMessage (false)), kResultFalse);
    EXPECT_EQ (U::cast<IConnectionPoint> (plugin.component())->notify (textMessage (false)), kResultTrue);

    ASSERT_TRUE (plugin.connectLate (testhost::Connection::direct));
    ASSERT_TRUE (processingWithA4At432 (plugin));
    expectPassesAudioThrough (plugin);
}

// Half a surrogate pair before the terminator made the conversion of the text
// to UTF-8 throw out of the plug-in, which every build sees; a read past the
// buffer only the sanitized build can see.
class TextMessageFromTheHost : public testing::TestWithParam<HostText> {};

TEST_P (TextMessageFromTheHost, IsReadNoFurtherThanItsBuffer)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());

    const auto message = textMessage (true, GetParam().text);
    EXPECT_EQ (U::cast<IConnectionPoint> (plugin.controller())->notify (message), kResultOk);
    EXPECT_EQ (message->attributeList()->stringsAskedFor, (std::vector<StringAsked> { { "Text", textMessageBytes } }))
        << "the text is read once, into its buffer";

    ASSERT_TRUE (processingWithA4At432 (plugin));
    expectPassesAudioThrough (plugin);
}

INSTANTIATE_TEST_SUITE_P (HostileInput, TextMessageFromTheHost, testing::ValuesIn (textsAround (256)),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
// The name reaches nothing the test can read back, so a read past its buffer
// (the rows that end in half a surrogate pair) fails only in the sanitized
// build, where AddressSanitizer reports it; in the release build these rows
// check only that the name is asked for once, into its buffer.
class ChannelNameFromTheHost : public testing::TestWithParam<HostText> {};

TEST_P (ChannelNameFromTheHost, IsReadNoFurtherThanItsBuffer)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (processingWithA4At432 (plugin));
    auto listener = U::cast<ChannelContext::IInfoListener> (plugin.controller());
    ASSERT_NE (listener, nullptr);

    auto infos = owned (new testhost::SdkCopyAttributeList());
    infos->setString (ChannelContext::kChannelNameKey, reinterpret_cast<const TChar*> (GetParam().text.c_str()));
    EXPECT_EQ (listener->setChannelContextInfos (infos), kResultOk);
    EXPECT_EQ (infos->stringsAskedFor, (std::vector<StringAsked> { { ChannelContext::kChannelNameKey, sizeof (String128) } }))
        << "the name is read once, into a String128";

    expectPassesAudioThrough (plugin);
}

INSTANTIATE_TEST_SUITE_P (HostileInput, ChannelNameFromTheHost, testing::ValuesIn (textsAround (128)),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
namespace
{
    // A host that fills the whole String128 with its name and writes no
    // terminator after it.
    class HostNamedToTheBrim : public testhost::HostContext
    {
    public:
        explicit HostNamedToTheBrim (std::u16string nameIn) : name (std::move (nameIn)) {}

        tresult PLUGIN_API getName (String128 result) override
        {
            ++timesAsked;
            std::copy_n (name.begin(), std::min (name.size(), std::size (String128 {})), result);
            return kResultOk;
        }

        int timesAsked = 0;

    private:
        std::u16string name;
    };
}

// As for the channel name: a read past the name's buffer fails only in the
// sanitized build.
class HostName : public testing::TestWithParam<HostText> {};

TEST_P (HostName, IsReadNoFurtherThanItsBuffer)
{
    auto context = owned (new HostNamedToTheBrim (GetParam().text));
    {
        testhost::HostedPlugin plugin (velkorinModule(), context.get());
        ASSERT_TRUE (plugin.isReady());
        ASSERT_EQ (plugin.startProcessing (48000.0, 512), kResultOk);
        expectPassesAudioThrough (plugin);
    }
    EXPECT_GT (context->timesAsked, 0) << "the plug-in asks for the host's name";
}

INSTANTIATE_TEST_SUITE_P (HostileInput, HostName, testing::ValuesIn (textsAround (128)),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
namespace
{
    struct UnitIndexCase
    {
        const char* name;
        int32 index;
        tresult answer;
    };

    void PrintTo (const UnitIndexCase& unit, std::ostream* out) { *out << unit.name; }
}

class UnitIndex : public testing::TestWithParam<UnitIndexCase> {};

TEST_P (UnitIndex, OutOfRangeIsRefusedWithoutArithmeticOnIt)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (plugin.isReady());

    // The plug-in has one unit, the root; both halves answer for it.
    for (auto units : { U::cast<IUnitInfo> (plugin.component()), U::cast<IUnitInfo> (plugin.controller()) })
    {
        ASSERT_NE (units, nullptr);
        UnitInfo info {};
        EXPECT_EQ (units->getUnitInfo (GetParam().index, info), GetParam().answer);

        if (GetParam().answer == kResultTrue)
            EXPECT_EQ (info.id, kRootUnitId);
    }
}

INSTANTIATE_TEST_SUITE_P (HostileInput, UnitIndex, testing::Values (
    UnitIndexCase { "Root", 0, kResultTrue },
    UnitIndexCase { "OnePastTheRoot", 1, kResultFalse },
    UnitIndexCase { "MinusOne", -1, kResultFalse },
    UnitIndexCase { "MostNegative", INT_MIN, kResultFalse },
    UnitIndexCase { "Largest", INT_MAX, kResultFalse }),
    [] (const auto& test) { return std::string (test.param.name); });
