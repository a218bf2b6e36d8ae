/*
 * Declares the in-memory stream passed to the component's and controller's state calls.
 * U::Implements supplies reference counting and the interface lookup for IBStream and
 * ISizeableStream. The object owns the content and the position, and bytes exposes the content
 * without copying it.
 */
#pragma once

#include "pluginterfaces/base/funknownimpl.h"
#include "pluginterfaces/base/ibstream.h"

#include <vector>

namespace testhost
{

// A growable stream in memory, as hosts hand to getState and setState.
class MemoryStream : public Steinberg::U::Implements<Steinberg::U::Directly<Steinberg::IBStream, Steinberg::ISizeableStream>>
{
public:
    MemoryStream() = default;
    // Holds a stored state for reading from position 0.
    explicit MemoryStream (std::vector<char> initialContent) : content (std::move (initialContent)) {}

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override;
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override;
    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override;
    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64 size) override;

    const std::vector<char>& bytes() const noexcept { return content; }

private:
    std::vector<char> content;
    // Shared by read, write and seek, and it may exceed the content size.
    Steinberg::int64 position = 0;
};

} // namespace testhost
