/*
 * Implements the host side of plug-in messaging with an in-memory attribute list. Each entry is
 * keyed by the contents of its id string and holds one variant value. The typed helpers find,
 * store and load back every setter and getter, so a getter fails when the entry is missing or
 * holds another type. A message owns one such list and releases it when destroyed. The host
 * context names itself and creates messages or attribute lists on request.
 */
#include "HostContext.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace testhost
{

// A null id is never found, and std::get_if gives null when the entry holds another type, so
// getInt on a float entry returns kResultFalse.
template <typename Type>
const Type* HostAttributeList::find (AttrID id) const
{
    if (id == nullptr)
        return nullptr;

    const auto entry = values.find (id);
    return entry != values.end() ? std::get_if<Type> (&entry->second) : nullptr;
}

template <typename Type>
tresult HostAttributeList::store (AttrID id, Type value)
{
    if (id == nullptr)
        return kInvalidArgument;

    // Overwrites any earlier value under the same id, even one of a different type.
    values[id] = std::move (value);
    return kResultOk;
}

template <typename Type>
tresult HostAttributeList::load (AttrID id, Type& value) const
{
    const auto* stored = find<Type> (id);
    if (stored == nullptr)
        return kResultFalse;

    value = *stored;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setInt (AttrID id, int64 value) { return store (id, value); }
tresult PLUGIN_API HostAttributeList::getInt (AttrID id, int64& value) { return load (id, value); }
tresult PLUGIN_API HostAttributeList::setFloat (AttrID id, double value) { return store (id, value); }
tresult PLUGIN_API HostAttributeList::getFloat (AttrID id, double& value) { return load (id, value); }

tresult PLUGIN_API HostAttributeList::setString (AttrID id, const Vst::TChar* string)
{
    if (string == nullptr)
        return kInvalidArgument;

    return store (id, std::u16string (reinterpret_cast<const char16_t*> (string)));
}

tresult PLUGIN_API HostAttributeList::getString (AttrID id, Vst::TChar* string, uint32 sizeInBytes)
{
    const auto* stored = find<std::u16string> (id);
    // The capacity counts whole TChars: a 5-byte buffer gives 2, and 1 byte gives 0, which is
    // refused.
    const auto capacity = sizeInBytes / sizeof (Vst::TChar);
    if (stored == nullptr || string == nullptr || capacity == 0)
        return kResultFalse;

    // Truncated to the caller's buffer, always terminated.
    const auto length = std::min<size_t> (stored->size(), capacity - 1);
    std::memcpy (string, stored->data(), length * sizeof (Vst::TChar));
    string[length] = 0;
    return kResultOk;
}

tresult PLUGIN_API HostAttributeList::setBinary (AttrID id, const void* data, uint32 sizeInBytes)
{
    // A null pointer with zero size is accepted and stores an empty vector.
    if (data == nullptr && sizeInBytes > 0)
        return kInvalidArgument;

    const auto* bytes = static_cast<const char*> (data);
    return store (id, std::vector<char> (bytes, bytes + sizeInBytes));
}

tresult PLUGIN_API HostAttributeList::getBinary (AttrID id, const void*& data, uint32& sizeInBytes)
{
    if (const auto* stored = find<std::vector<char>> (id))
    {
        // The pointer refers to the list's own storage and stays valid only until the entry is
        // replaced or the list is destroyed.
        data = stored->data();
        sizeInBytes = static_cast<uint32> (stored->size());
        return kResultOk;
    }
    return kResultFalse;
}

// The message keeps the list's reference from its creation and gives it up in its destructor.
HostMessage::HostMessage() : attributes (new HostAttributeList()) {}

HostMessage::~HostMessage()
{
    attributes->release();
}

HostContext::HostContext (std::u16string hostName) : name (std::move (hostName)) {}

tresult PLUGIN_API HostContext::getName (Vst::String128 result)
{
    // A String128 holds 128 TChars, so at most 127 are copied to leave room for the terminator.
    const auto length = std::min<size_t> (name.size(), 127);
    std::memcpy (result, name.data(), length * sizeof (Vst::TChar));
    result[length] = 0;
    return kResultOk;
}

tresult PLUGIN_API HostContext::createInstance (TUID classId, TUID interfaceId, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;

    *object = nullptr;
    const auto requestedClass = FUID::fromTUID (classId);
    const auto requestedInterface = FUID::fromTUID (interfaceId);

    // The class and interface ids must both name the same interface, so mixed requests create
    // nothing.
    if (requestedClass == Vst::IMessage::iid && requestedInterface == Vst::IMessage::iid)
        *object = static_cast<Vst::IMessage*> (new HostMessage());
    else if (requestedClass == Vst::IAttributeList::iid && requestedInterface == Vst::IAttributeList::iid)
        *object = static_cast<Vst::IAttributeList*> (new HostAttributeList());

    // For any other request *object stays null and the result is kResultFalse.
    return *object != nullptr ? kResultOk : kResultFalse;
}

} // namespace testhost
