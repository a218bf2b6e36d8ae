/*
 * Hosts one audio effect from a module for tests. The constructor creates and initialises the
 * component and its edit controller, may join them, and gives the controller the component's
 * state. startProcessing, process and stopProcessing then drive the audio processor. The
 * initialised, active and processing flags record how far each step got, so the destructor undoes
 * only the steps that succeeded. The two parts are joined either point to point or through one
 * ConnectionProxy per side, and state moves between them through a MemoryStream.
 */
#include "HostedPlugin.h"

#include "MemoryStream.h"

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"

using namespace Steinberg;

namespace testhost
{

namespace
{
    // Stands between one side and its peer: the side sees only this object,
    // whose only ability is to pass its messages on.
    class ConnectionProxy : public U::Implements<U::Directly<Vst::IConnectionPoint>>
    {
    public:
        // sourceSide is the part this proxy stands for. connect and disconnect are passed on to it
        // with the proxy itself as the peer, so that part only ever holds the proxy.
        explicit ConnectionProxy (Vst::IConnectionPoint* sourceSide) : source (sourceSide) {}

        tresult PLUGIN_API connect (Vst::IConnectionPoint* other) override
        {
            // The peer is stored before the source is told, so a message the source sends from
            // inside its own connect call already reaches the peer.
            destination = other;
            return source->connect (this);
        }

        tresult PLUGIN_API disconnect (Vst::IConnectionPoint*) override
        {
            // The source is disconnected while destination is still set, so messages it sends
            // during its own disconnect are still delivered.
            const auto result = source->disconnect (this);
            destination = nullptr;
            return result;
        }

        tresult PLUGIN_API notify (Vst::IMessage* message) override
        {
            // Once disconnected, messages are dropped with kResultFalse instead of being
            // forwarded.
            return destination != nullptr ? destination->notify (message) : kResultFalse;
        }

    private:
        IPtr<Vst::IConnectionPoint> source, destination;
    };

    template <typename Interface>
    IPtr<Interface> createInstance (IPluginFactory& factory, const TUID classId)
    {
        // Asks the factory for classId under Interface's iid and gives null for any answer other
        // than kResultOk; owned adopts the reference the factory returned instead of adding
        // another.
        void* object = nullptr;
        if (factory.createInstance (classId, Interface::iid, &object) != kResultOk)
            return nullptr;

        return owned (static_cast<Interface*> (object));
    }
}

HostedPlugin::HostedPlugin (const Vst3Module& module, FUnknown* hostContext, Connection connection)
{
    ready = create (module, hostContext);
    // With Connection::notYet the parts stay unconnected and the controller unsynchronised until
    // connectLate, and ready reflects creation only.
    if (ready && connection != Connection::notYet)
        ready = connectLate (connection);
}

bool HostedPlugin::connectLate (Connection connection)
{
    if (! connect (connection))
        return false;

    // The controller is given the component's state only after a successful connect.
    synchroniseController();
    return true;
}

HostedPlugin::~HostedPlugin()
{
    // Processing stops before the parts are disconnected and terminated, and each terminate runs
    // only if its initialize returned kResultOk.
    stopProcessing();
    disconnect();

    if (controllerInitialised)
        controllerPart->terminate();
    if (componentInitialised)
        componentPart->terminate();
}

bool HostedPlugin::create (const Vst3Module& module, FUnknown* hostContext)
{
    // No factory, or no class of the audio effect category, leaves the instance not ready.
    const auto classId = module.findClass (kVstAudioEffectClass);
    if (module.factory() == nullptr || ! classId.has_value())
        return false;

    auto& factory = *module.factory();

    // Hosts tell a factory that can take it about themselves first.
    if (auto factory3 = U::cast<IPluginFactory3> (&factory))
        factory3->setHostContext (hostContext);

    componentPart = createInstance<Vst::IComponent> (factory, classId->toTUID());
    if (componentPart == nullptr)
        return false;

    // If initialize fails, componentInitialised stays false, so the destructor never terminates
    // this component.
    componentInitialised = componentPart->initialize (hostContext) == kResultOk;
    // The processor is queried from the component object itself; a component without
    // IAudioProcessor makes creation fail.
    processorPart = U::cast<Vst::IAudioProcessor> (componentPart);

    // getControllerClassId fills this id; any answer other than kResultOk leaves the instance not
    // ready.
    TUID controllerClassId {};
    if (! componentInitialised || processorPart == nullptr
        || componentPart->getControllerClassId (controllerClassId) != kResultOk)
        return false;

    controllerPart = createInstance<Vst::IEditController> (factory, controllerClassId);
    if (controllerPart == nullptr)
        return false;

    controllerInitialised = controllerPart->initialize (hostContext) == kResultOk;
    return controllerInitialised;
}

bool HostedPlugin::connect (Connection connection)
{
    // Both parts must expose IConnectionPoint. The cast pointers are kept so that disconnect can
    // reach them later.
    componentConnection = U::cast<Vst::IConnectionPoint> (componentPart);
    controllerConnection = U::cast<Vst::IConnectionPoint> (controllerPart);
    if (componentConnection == nullptr || controllerConnection == nullptr)
        return false;

    // Each side is connected to the other's own connection point, the component first.
    if (connection == Connection::direct)
        return componentConnection->connect (controllerConnection) == kResultOk
            && controllerConnection->connect (componentConnection) == kResultOk;

    // componentProxy stands for the component and forwards to the controller, so the component's
    // peer is componentProxy and its messages reach the controller; controllerProxy does the same
    // the other way round. Neither side ever holds the other's object.
    componentProxy = owned (new ConnectionProxy (componentConnection));
    controllerProxy = owned (new ConnectionProxy (controllerConnection));
    return componentProxy->connect (controllerConnection) == kResultOk
        && controllerProxy->connect (componentConnection) == kResultOk;
}

void HostedPlugin::disconnect()
{
    // Both proxies are made together, so a non-null componentProxy means controllerProxy is set as
    // well.
    if (componentProxy != nullptr)
    {
        componentProxy->disconnect (controllerConnection);
        controllerProxy->disconnect (componentConnection);
    }
    else if (componentConnection != nullptr && controllerConnection != nullptr)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }

    // Clearing the pointers drops the references held on the connection points and the proxies.
    componentProxy = controllerProxy = nullptr;
    componentConnection = controllerConnection = nullptr;
}

void HostedPlugin::synchroniseController()
{
    auto stream = owned (new MemoryStream());
    if (componentPart->getState (stream) == kResultOk)
    {
        // Rewinding is needed because getState leaves the position at the end, where the
        // controller would read nothing. If getState fails, the controller is left unchanged.
        stream->seek (0, IBStream::kIBSeekSet, nullptr);
        controllerPart->setComponentState (stream);
    }
}

tresult HostedPlugin::setArrangements (Vst::SpeakerArrangement input, Vst::SpeakerArrangement output)
{
    // Only one bus per direction is described: counts of 1, with the addresses of the two
    // arguments.
    return processorPart->setBusArrangements (&input, 1, &output, 1);
}

void HostedPlugin::activateDefaultBuses()
{
    for (const auto direction : { Vst::kInput, Vst::kOutput })
    {
        for (int32 i = 0; i < componentPart->getBusCount (Vst::kAudio, direction); ++i)
        {
            Vst::BusInfo info {};
            // Only audio buses flagged kDefaultActive are activated; event buses are not touched.
            if (componentPart->getBusInfo (Vst::kAudio, direction, i, info) == kResultOk
                && (info.flags & Vst::BusInfo::kDefaultActive) != 0)
                componentPart->activateBus (Vst::kAudio, direction, i, true);
        }
    }
}

tresult HostedPlugin::startProcessing (double sampleRate, int32 maxSamplesPerBlock)
{
    activateDefaultBuses();

    // The aggregate follows ProcessSetup's field order: processMode, symbolicSampleSize,
    // maxSamplesPerBlock, sampleRate.
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, maxSamplesPerBlock, sampleRate };
    if (const auto result = processorPart->setupProcessing (setup); result != kResultOk)
        return result;

    if (const auto result = componentPart->setActive (true); result != kResultOk)
        return result;
    // active is set only after setActive succeeds, so stopProcessing calls setActive(false) only
    // when it is owed.
    active = true;

    // Plug-ins may answer kNotImplemented here; that is not a failure.
    const auto result = processorPart->setProcessing (true);
    // processing is false for kNotImplemented too: such an answer gives processing false and a
    // return of kResultOk, so stopProcessing never calls setProcessing(false) on that plug-in.
    processing = result == kResultOk;
    return result == kNotImplemented ? kResultOk : result;
}

void HostedPlugin::stopProcessing()
{
    // Does nothing for steps never reached, and the cleared flags leave nothing for the
    // destructor's call to undo.
    if (processing)
        processorPart->setProcessing (false);
    if (active)
        componentPart->setActive (false);

    processing = active = false;
}

tresult HostedPlugin::process (const AudioChannels& inputs, AudioChannels& outputs,
                               Vst::IParameterChanges* parameterChanges)
{
    // The first input channel sets the block length. For example, two 512-sample inputs give 512,
    // and each output channel is refilled with 512 sentinel values; with no inputs it is 0 and the
    // outputs are emptied.
    const auto numSamples = inputs.empty() ? size_t { 0 } : inputs.front().size();

    std::vector<float*> inputPointers, outputPointers;
    // ProcessData takes non-const float pointers, so the const input channels are cast for it.
    for (const auto& channel : inputs)
        inputPointers.push_back (const_cast<float*> (channel.data()));

    for (auto& channel : outputs)
    {
        // data() is taken after assign, when the channel has its final size, so the pointer stays
        // valid through the process call.
        channel.assign (numSamples, outputSentinel);
        outputPointers.push_back (channel.data());
    }

    Vst::AudioBusBuffers inputBus {};
    inputBus.numChannels = static_cast<int32> (inputPointers.size());
    inputBus.channelBuffers32 = inputPointers.data();

    Vst::AudioBusBuffers outputBus {};
    outputBus.numChannels = static_cast<int32> (outputPointers.size());
    outputBus.channelBuffers32 = outputPointers.data();

    Vst::ProcessData data {};
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = static_cast<int32> (numSamples);
    // All channels go on a single input bus and a single output bus, matching setArrangements.
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    // A null parameterChanges means no changes in this block; events, output changes and the
    // process context stay null because data is zero-initialised.
    data.inputParameterChanges = parameterChanges;
    return processorPart->process (data);
}

std::vector<char> HostedPlugin::saveState() const
{
    auto stream = owned (new MemoryStream());
    // On failure the result is empty, the same as an empty state.
    if (componentPart->getState (stream) != kResultOk)
        return {};

    return stream->bytes();
}

tresult HostedPlugin::restoreState (const std::vector<char>& state)
{
    auto stream = owned (new MemoryStream (state));
    const auto result = componentPart->setState (stream);

    // The same stream is rewound so the controller reads from the start. The controller gets the
    // state even when the component rejected it, and its answer is ignored.
    stream->seek (0, IBStream::kIBSeekSet, nullptr);
    controllerPart->setComponentState (stream);
    return result;
}

std::optional<Vst::ParameterInfo>
    HostedPlugin::findParameter (const std::function<bool (const Vst::ParameterInfo&)>& matches) const
{
    // Walks the parameters in index order and returns the first one the predicate accepts; entries
    // whose getParameterInfo fails are skipped.
    for (int32 i = 0; i < controllerPart->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        if (controllerPart->getParameterInfo (i, info) == kResultOk && matches (info))
            return info;
    }

    return std::nullopt;
}

} // namespace testhost
