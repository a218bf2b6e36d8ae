#pragma once

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace testhost
{

// The attribute list a host creates for the plug-in's messages.
class HostAttributeList : public Steinberg::U::Implements<Steinberg::U::Directly<Steinberg::Vst::IAttributeList>>
{
public:
    Steinberg::tresult PLUGIN_API setInt (AttrID id, Steinberg::int64 value) override;
    Steinberg::tresult PLUGIN_API getInt (AttrID id, Steinberg::int64& value) override;
    Steinberg::tresult PLUGIN_API setFloat (AttrID id, double value) override;
    Steinberg::tresult PLUGIN_API getFloat (AttrID id, double& value) override;
    Steinberg::tresult PLUGIN_API setString (AttrID id, const Steinberg::Vst::TChar* string) override;
    Steinberg::tresult PLUGIN_API getString (AttrID id, Steinberg::Vst::TChar* string, Steinberg::uint32 sizeInBytes) override;
    Steinberg::tresult PLUGIN_API setBinary (AttrID id, const void* data, Steinberg::uint32 sizeInBytes) override;
    Steinberg::tresult PLUGIN_API getBinary (AttrID id, const void*& data, Steinberg::uint32& sizeInBytes) override;

private:
    using Value = std::variant<Steinberg::int64, double, std::u16string, std::vector<char>>;

    template <typename Type>
    const Type* find (AttrID id) const;
    template <typename Type>
    Steinberg::tresult store (AttrID id, Type value);
    template <typename Type>
    Steinberg::tresult load (AttrID id, Type& value) const;

    std::map<std::string, Value> values;
};

// A message between the plug-in's component and its controller.
class HostMessage : public Steinberg::U::Implements<Steinberg::U::Directly<Steinberg::Vst::IMessage>>
{
public:
    HostMessage();
    ~HostMessage() override;

    Steinberg::FIDString PLUGIN_API getMessageID() override { return messageId.c_str(); }
    void PLUGIN_API setMessageID (Steinberg::FIDString id) override { messageId = id != nullptr ? id : ""; }
    Steinberg::Vst::IAttributeList* PLUGIN_API getAttributes() override { return attributes; }

private:
    std::string messageId;
    HostAttributeList* attributes;
};

// The host context handed to the plug-in's initialize: names the host and
// creates messages and attribute lists on the plug-in's request.
//
// A host that offers further interfaces derives from this class with the
// SDK's own helper, which answers queries for the new interfaces first and
// then falls back on these:
//     class ExtendedHost : public U::Extends<HostContext, U::Directly<IExtra>> { ... };
// and hands the plug-in extendedHost->unknownCast() as its context.
class HostContext : public Steinberg::U::Implements<Steinberg::U::Directly<Steinberg::Vst::IHostApplication>>
{
public:
    explicit HostContext (std::u16string hostName = u"VELKORIN test host");

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID classId, Steinberg::TUID interfaceId, void** object) override;

private:
    std::u16string name;
};

} // namespace testhost
