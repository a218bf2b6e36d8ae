#pragma once

// The plug-in's saved state as a host sees it, and the host's ways of
// setting A4: shared by the tests of saving and restoring.

#include "VelkorinHost.h"

#include "ParameterChanges.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace host_state
{
    using namespace Steinberg;
    using namespace Steinberg::Vst;
    using testhost::AudioChannels;

    inline constexpr unsigned char stateMagic[4] = { 0x56, 0x43, 0x32, 0x21 };
    inline const std::string xmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    inline const std::string privateDataMark = "JUCEPrivateData";

    inline std::uint32_t readLittleEndian32 (const char* bytes)
    {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char> (bytes[i]);
        return value;
    }

    inline void writeLittleEndian32 (std::vector<char>& block, size_t offset, std::uint32_t value)
    {
        for (size_t i = 0; i < 4; ++i)
            block[offset + i] = static_cast<char> ((value >> (8 * i)) & 0xFF);
    }

    // The XML text of the plug-in's block at the start of a saved state,
    // after checking the wrapping around it; empty when the wrapping is wrong.
    inline std::string stateXml (const std::vector<char>& state)
    {
        if (state.size() < 9 || std::memcmp (state.data(), stateMagic, 4) != 0)
            return {};

        const auto length = readLittleEndian32 (state.data() + 4);
        if (length + 9 > state.size() || state[8 + length] != 0)
            return {};

        return std::string (state.data() + 8, length);
    }

    // The A4 value the saved state holds, or -1 when it holds none.
    inline int savedA4 (const std::vector<char>& state)
    {
        static const std::regex element (R"re(<VELKORIN version="1" a4="(\d+)"/>)re");
        const auto xml = stateXml (state);

        std::smatch match;
        return std::regex_search (xml, match, element) ? std::stoi (match[1]) : -1;
    }

    // A block as the plug-in writes it, around any XML text.
    inline std::vector<char> wrapXml (const std::string& xml)
    {
        // Sized once and filled in place: growing it from the four magic
        // bytes draws a false overread warning from GCC 12.
        std::vector<char> block (8 + xml.size() + 1, 0);
        std::copy (std::begin (stateMagic), std::end (stateMagic), block.begin());
        writeLittleEndian32 (block, 4, static_cast<std::uint32_t> (xml.size()));
        std::copy (xml.begin(), xml.end(), block.begin() + 8);
        return block;
    }

    inline std::vector<char> withLength (std::vector<char> block, std::uint32_t length)
    {
        writeLittleEndian32 (block, 4, length);
        return block;
    }

    inline std::vector<char> blockWithA4Text (const std::string& a4Text)
    {
        return wrapXml (xmlDeclaration + " <VELKORIN version=\"1\" a4=\"" + a4Text + "\"/>");
    }

    // The A4 value the controller shows, in whole hertz.
    inline int controllerA4 (const VelkorinInstance& plugin)
    {
        const auto a4 = plugin.a4Parameter();
        if (! a4.has_value())
            return -1;

        const auto normalised = plugin.controller()->getParamNormalized (a4->id);
        return static_cast<int> (std::lround (minA4 + normalised * (maxA4 - minA4)));
    }

    // Sends normalised parameter values with one process call, as automation
    // reaches the plug-in: with a block of audio, or with a call that only
    // flushes parameters.
    inline void sendParameters (VelkorinInstance& plugin, std::initializer_list<std::pair<ParamID, double>> values,
                         bool withAudio = true)
    {
        auto changes = owned (new testhost::ParameterChanges());
        for (const auto& [id, value] : values)
            changes->set (id, value);

        if (withAudio)
        {
            const AudioChannels input (2, std::vector<float> (256, 0.25f));
            AudioChannels output (2);
            ASSERT_EQ (plugin.process (input, output, changes), kResultTrue);
            return;
        }

        ProcessData flush {};
        flush.processMode = kRealtime;
        flush.symbolicSampleSize = kSample32;
        flush.inputParameterChanges = changes;
        ASSERT_EQ (plugin.processor()->process (flush), kResultTrue);
    }

    inline void setA4 (VelkorinInstance& plugin, int hertz, bool withAudio = true)
    {
        const auto a4 = plugin.a4Parameter();
        ASSERT_TRUE (a4.has_value());
        sendParameters (plugin, { { a4->id, normalisedA4 (hertz) } }, withAudio);
    }
} // namespace host_state
