// The edit controller and the component as a careless or hostile host
// drives them: state handed to a controller that has no processor (not
// connected yet, or terminated), messages without attributes, strings that
// fill their buffers without a terminator, and unit indices far out of range.
// Each is answered without a crash and without reading beyond what the host
// gave, and the plug-in goes on working.

#include "CarelessMessage.h"
#include "HostileInput.h"
#include "MemoryStream.h"

#include "pluginterfaces/vst/ivstchannelcontextinfo.h"
#include "pluginterfaces/vst/ivstremapparamid.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <climits>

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
    // 300 characters: more than the 256 units that a text message is read
    // into, so the copy fills that buffer without a terminator.
    std::u16string longText (size_t length) { return std::u16string (length, u'x'); }

    IPtr<testhost::CarelessMessage> textMessage (bool withAttributes, const std::u16string& text = {})
    {
        auto message = owned (new testhost::CarelessMessage ("TextMessage", withAttributes));
        if (withAttributes)
            message->getAttributes()->setString ("Text", reinterpret_cast<const TChar*> (text.c_str()));
        return message;
    }

    enum class Receiver
    {
        controller,
        componentWithoutControllerLink
    };

    struct MessageCase
    {
        const char* name;
        Receiver receiver;
        bool withAttributes;
        size_t textLength;
        tresult answer;
    };

    void PrintTo (const MessageCase& message, std::ostream* out) { *out << message.name; }
}

class MessageFromTheHost : public testing::TestWithParam<MessageCase> {};

TEST_P (MessageFromTheHost, IsReadNoFurtherThanItGoes)
{
    // A component that has not yet been told of its controller reads every
    // message it is sent.
    const auto& message = GetParam();
    VelkorinInstance plugin (message.receiver == Receiver::controller ? testhost::Connection::direct
                                                                       : testhost::Connection::notYet);
    ASSERT_TRUE (plugin.isReady());

    auto receiver = message.receiver == Receiver::controller ? U::cast<IConnectionPoint> (plugin.controller())
                                                             : U::cast<IConnectionPoint> (plugin.component());
    ASSERT_NE (receiver, nullptr);

    EXPECT_EQ (receiver->notify (textMessage (message.withAttributes, longText (message.textLength))), message.answer);

    if (message.receiver == Receiver::componentWithoutControllerLink)
        ASSERT_TRUE (plugin.connectLate (testhost::Connection::direct));

    ASSERT_TRUE (processingWithA4At432 (plugin));
    expectPassesAudioThrough (plugin);
}

INSTANTIATE_TEST_SUITE_P (HostileInput, MessageFromTheHost, testing::Values (
    MessageCase { "ToTheControllerWithoutAttributes", Receiver::controller, false, 0, kResultFalse },
    MessageCase { "ToTheControllerWithATextOf300Characters", Receiver::controller, true, 300, kResultOk },
    MessageCase { "ToTheControllerWithATextOf255Characters", Receiver::controller, true, 255, kResultOk },
    MessageCase { "ToTheComponentWithoutAttributes", Receiver::componentWithoutControllerLink, false, 0, kResultTrue }),
    [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
TEST (HostileInput, AChannelNameThatFillsItsBufferIsReadNoFurther)
{
    VelkorinInstance plugin;
    ASSERT_TRUE (processingWithA4At432 (plugin));
    auto listener = U::cast<ChannelContext::IInfoListener> (plugin.controller());
    ASSERT_NE (listener, nullptr);

    for (const size_t nameLength : { size_t { 5 }, size_t { 127 }, size_t { 128 }, size_t { 200 } })
    {
        SCOPED_TRACE (nameLength);
        auto infos = owned (new testhost::SdkCopyAttributeList());
        const auto name = longText (nameLength);
        infos->setString (ChannelContext::kChannelNameKey, reinterpret_cast<const TChar*> (name.c_str()));
        EXPECT_EQ (listener->setChannelContextInfos (infos), kResultOk);
    }

    expectPassesAudioThrough (plugin);
}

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
