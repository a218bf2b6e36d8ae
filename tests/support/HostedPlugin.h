#pragma once

#include "Vst3Module.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <functional>
#include <optional>
#include <vector>

namespace testhost
{

// Audio of one bus: one vector of samples per channel.
using AudioChannels = std::vector<std::vector<float>>;

// How the host joins the component and the controller: directly, or through
// proxies of its own that only relay messages (so that neither side can
// query the other's interfaces), as many hosts do; or not yet, for a host
// that connects them late (see connectLate).
enum class Connection
{
    direct,
    throughProxies,
    notYet
};

// One instance of a module's audio effect as a host runs it: the component
// and its edit controller, both initialised with the host context and
// connected, the controller synchronised with the component's state.
// Everything is torn down in the reverse order when it goes.
class HostedPlugin
{
public:
    HostedPlugin (const Vst3Module& module, Steinberg::FUnknown* hostContext,
                  Connection connection = Connection::direct);
    ~HostedPlugin();

    HostedPlugin (const HostedPlugin&) = delete;
    HostedPlugin& operator= (const HostedPlugin&) = delete;

    // False when a part could not be created, initialised or connected.
    bool isReady() const noexcept { return ready; }

    // Connects the parts of an instance made with Connection::notYet, and
    // synchronises the controller, as a host that connects late does.
    bool connectLate (Connection connection);

    Steinberg::Vst::IComponent* component() const noexcept { return componentPart.get(); }
    Steinberg::Vst::IAudioProcessor* processor() const noexcept { return processorPart.get(); }
    Steinberg::Vst::IEditController* controller() const noexcept { return controllerPart.get(); }

    // One arrangement for the main input bus, one for the main output bus.
    Steinberg::tresult setArrangements (Steinberg::Vst::SpeakerArrangement input,
                                        Steinberg::Vst::SpeakerArrangement output);

    // Activates the buses the plug-in wants active (every bus starts
    // inactive until the host says otherwise), then setupProcessing (32-bit,
    // real time), setActive and setProcessing.
    Steinberg::tresult startProcessing (double sampleRate, Steinberg::int32 maxSamplesPerBlock);
    void stopProcessing();

    // One process call over separate input and output buffers. The block is
    // as long as the input channels; each output channel is resized to it
    // and filled with outputSentinel first, so that samples the plug-in
    // leaves unwritten are visible.
    Steinberg::tresult process (const AudioChannels& inputs, AudioChannels& outputs,
                                Steinberg::Vst::IParameterChanges* parameterChanges = nullptr);
    static constexpr float outputSentinel = 1234.5f;

    // The component's state as the host would store it.
    std::vector<char> saveState() const;

    // Hands a stored state to the component, then to the controller, as a
    // host does when it loads a project. Returns the component's answer.
    Steinberg::tresult restoreState (const std::vector<char>& state);

    std::optional<Steinberg::Vst::ParameterInfo>
        findParameter (const std::function<bool (const Steinberg::Vst::ParameterInfo&)>& matches) const;

private:
    bool create (const Vst3Module& module, Steinberg::FUnknown* hostContext);
    bool connect (Connection connection);
    void disconnect();
    void synchroniseController();
    void activateDefaultBuses();

    Steinberg::IPtr<Steinberg::Vst::IComponent> componentPart;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processorPart;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controllerPart;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentConnection, controllerConnection;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentProxy, controllerProxy;
    bool componentInitialised = false, controllerInitialised = false;
    bool active = false, processing = false, ready = false;
};

} // namespace testhost
