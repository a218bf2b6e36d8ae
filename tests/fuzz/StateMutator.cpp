/*
 * Takes a saved state apart and puts it back together. The layout is four magic bytes, the text's
 * length in four little-endian bytes, the text, and one zero byte, followed by either the
 * framework's section or other bytes. split checks each of these; join writes them again from the
 * parts' current sizes, so a mutated text or tree always gets lengths that match it.
 */
#include "StateMutator.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace state_fuzz
{
    namespace
    {
        constexpr std::uint8_t magic[] = { 0x56, 0x43, 0x32, 0x21 };
        constexpr std::string_view privateMark = "JUCEPrivateData";
        constexpr std::size_t zeroBytesBeforeTree = 8, sectionLengthSize = 8;

        // Reads count bytes with the first byte as the lowest. Going from the last byte down, each
        // step shifts the value left by one byte, so { 5, 0, 0, 0 } gives 5.
        std::uint64_t readLittleEndian (const std::uint8_t* bytes, std::size_t count)
        {
            std::uint64_t value = 0;
            for (std::size_t i = count; i-- > 0;)
                value = (value << 8) | bytes[i];
            return value;
        }

        // Writes the lowest byte first, the order readLittleEndian reads back.
        void appendLittleEndian (Bytes& bytes, std::uint64_t value, std::size_t count)
        {
            for (std::size_t i = 0; i < count; ++i)
                bytes.push_back ((std::uint8_t) (value >> (8 * i)));
        }

        // The tree of a section written as the framework writes it: eight
        // zero bytes, the tree, its length and the mark.
        std::optional<Bytes> privateTreeOf (const Bytes& section)
        {
            const auto trailer = sectionLengthSize + privateMark.size();
            // The mark is fifteen bytes, so the trailer is 23 bytes. A section therefore needs at
            // least 31 bytes: the zeros, an empty tree and the trailer.
            if (section.size() < zeroBytesBeforeTree + trailer
                || ! std::equal (privateMark.begin(), privateMark.end(), section.end() - (std::ptrdiff_t) privateMark.size())
                || ! std::all_of (section.begin(), section.begin() + zeroBytesBeforeTree, [] (auto b) { return b == 0; }))
                return std::nullopt;

            // A 40-byte section holds a 9-byte tree, whose stored length is read from offset 17;
            // any other stored length refuses the section.
            const auto treeLength = section.size() - zeroBytesBeforeTree - trailer;
            if (readLittleEndian (section.data() + zeroBytesBeforeTree + treeLength, sectionLengthSize) != treeLength)
                return std::nullopt;

            return Bytes (section.begin() + zeroBytesBeforeTree, section.begin() + (std::ptrdiff_t) (zeroBytesBeforeTree + treeLength));
        }
    }

    std::optional<SavedState> split (const std::uint8_t* data, std::size_t size)
    {
        if (size < 9 || std::memcmp (data, magic, sizeof (magic)) != 0)
            return std::nullopt;

        const auto textLength = readLittleEndian (data + 4, 4);
        // The text and its zero byte must fit: a length of 5 needs at least 14 bytes, with a zero
        // at index 13.
        if (textLength + 9 > size || data[8 + textLength] != 0)
            return std::nullopt;

        SavedState state;
        state.text.assign (data + 8, data + 8 + textLength);
        const Bytes after (data + 9 + textLength, data + size);

        // When a section is found, rest stays empty, so join writes nothing after the section.
        if (auto tree = privateTreeOf (after))
            state.privateTree = std::move (tree);
        else
            state.rest = after;

        return state;
    }

    Bytes join (const SavedState& state)
    {
        Bytes bytes (std::begin (magic), std::end (magic));
        appendLittleEndian (bytes, state.text.size(), 4);
        bytes.insert (bytes.end(), state.text.begin(), state.text.end());
        bytes.push_back (0);

        if (state.privateTree.has_value())
        {
            bytes.insert (bytes.end(), zeroBytesBeforeTree, 0);
            bytes.insert (bytes.end(), state.privateTree->begin(), state.privateTree->end());
            appendLittleEndian (bytes, state.privateTree->size(), sectionLengthSize);
            bytes.insert (bytes.end(), privateMark.begin(), privateMark.end());
        }

        bytes.insert (bytes.end(), state.rest.begin(), state.rest.end());
        return bytes;
    }
}
