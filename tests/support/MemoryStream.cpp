/*
 * Implements reading, writing, seeking and resizing over a byte vector with one shared position
 * for reads and writes, so bytes written by getState can be rewound and read back from the same
 * object.
 */
#include "MemoryStream.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace testhost
{

tresult PLUGIN_API MemoryStream::read (void* buffer, int32 numBytes, int32* numBytesRead)
{
    // The count is zeroed first, so callers see 0 even when the arguments are rejected.
    if (numBytesRead != nullptr)
        *numBytesRead = 0;

    if (buffer == nullptr || numBytes < 0)
        return kInvalidArgument;

    // A seek may have left position past the end, so available is clamped at 0. With 10 bytes,
    // position 8 and numBytes 5, available is 2, 2 bytes are copied and position becomes 10.
    const auto available = std::max<int64> (0, static_cast<int64> (content.size()) - position);
    const auto count = static_cast<int32> (std::min<int64> (numBytes, available));
    if (count > 0)
        std::memcpy (buffer, content.data() + position, static_cast<size_t> (count));

    position += count;
    if (numBytesRead != nullptr)
        *numBytesRead = count;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write (void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;

    if (buffer == nullptr || numBytes < 0)
        return kInvalidArgument;

    // Writing past the end grows the vector, and any gap left by an earlier seek fills with zero
    // bytes. For example, 4 bytes at position 6 of a 3-byte stream resize it to 10.
    const auto end = static_cast<size_t> (position) + static_cast<size_t> (numBytes);
    if (content.size() < end)
        content.resize (end);

    std::memcpy (content.data() + position, buffer, static_cast<size_t> (numBytes));
    position += numBytes;
    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek (int64 pos, int32 mode, int64* result)
{
    // Seeking past the end is allowed. Only an unknown mode or a negative target is rejected, and
    // then position is unchanged.
    int64 target = pos;
    if (mode == kIBSeekCur)
        target += position;
    else if (mode == kIBSeekEnd)
        target += static_cast<int64> (content.size());
    else if (mode != kIBSeekSet)
        return kInvalidArgument;

    if (target < 0)
        return kInvalidArgument;

    position = target;
    if (result != nullptr)
        *result = position;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell (int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;

    *pos = position;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::getStreamSize (int64& size)
{
    size = static_cast<int64> (content.size());
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::setStreamSize (int64 size)
{
    if (size < 0)
        return kInvalidArgument;

    // Shrinking does not move position, so later reads may return 0 bytes.
    content.resize (static_cast<size_t> (size));
    return kResultOk;
}

} // namespace testhost
