#pragma once

// Messages as a careless host hands them over: an attribute list that copies
// strings out as the SDK's own list does (as many bytes as the caller's
// buffer holds, so that a string that fills it arrives without a
// terminator), and a message that may carry no attribute list at all.

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/vst/ivstattributes.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace testhost
{

class SdkCopyAttributeList : public Steinberg::U::Implements<Steinberg::U::Directly<Steinberg::Vst::IAttributeList>>
{
public:
    Steinberg::tresult PLUGIN_API setString (AttrID id, const Steinberg::Vst::TChar* string) override
    {
        strings[id] = std::u16string (reinterpret_cast<const char16_t*> (string));
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API getString (AttrID id, Steinberg::Vst::TChar* string, Steinberg::uint32 sizeInBytes) override
    {
        stringsAskedFor.push_back ({ id, sizeInBytes });

        const auto found = strings.find (id);
        if (found == strings.end())
            return Steinberg::kResultFalse;

        // The text and its terminator, cut to the buffer's size.
        const auto bytes = (found->second.size() + 1) * sizeof (char16_t);
        std::memcpy (string, found->second.c_str(), std::min<size_t> (bytes, sizeInBytes));
        return Steinberg::kResultOk;
    }

    // Every string the plug-in asked for, with the size of its buffer.
    struct StringAsked
    {
        std::string id;
        Steinberg::uint32 sizeInBytes;

        bool operator== (const StringAsked&) const = default;
    };

    std::vector<StringAsked> stringsAskedFor;

    Steinberg::tresult PLUGIN_API setInt (AttrID, Steinberg::int64) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API getInt (AttrID, Steinberg::int64&) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API setFloat (AttrID, double) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API getFloat (AttrID, double&) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API setBinary (AttrID, const void*, Steinberg::uint32) override { return Steinberg::kResultFalse; }
    Steinberg::tresult PLUGIN_API getBinary (AttrID, const void*&, Steinberg::uint32&) override { return Steinberg::kResultFalse; }

private:
    std::map<std::string, std::u16string> strings;
};

// A message with an identifier and, unless it is made without one, such an
// attribute list.
class CarelessMessage : public Steinberg::U::Implements<Steinberg::U::Directly<Steinberg::Vst::IMessage>>
{
public:
    CarelessMessage (std::string idIn, bool withAttributes)
        : id (std::move (idIn)),
          attributes (withAttributes ? Steinberg::owned (new SdkCopyAttributeList()) : nullptr)
    {
    }

    Steinberg::FIDString PLUGIN_API getMessageID() override { return id.c_str(); }
    void PLUGIN_API setMessageID (Steinberg::FIDString newId) override { id = newId; }
    Steinberg::Vst::IAttributeList* PLUGIN_API getAttributes() override { return attributes.get(); }

    const SdkCopyAttributeList* attributeList() const { return attributes.get(); }

private:
    std::string id;
    Steinberg::IPtr<SdkCopyAttributeList> attributes;
};

} // namespace testhost
