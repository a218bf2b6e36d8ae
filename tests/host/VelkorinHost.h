#pragma once

#include "HostContext.h"
#include "HostedPlugin.h"
#include "Vst3Module.h"

#include "public.sdk/source/vst/utility/stringconvert.h"

#include <gtest/gtest.h>

#include <string>

// The built plug-in, loaded once for the whole test run as a host loads it,
// and unloaded when the run ends.
inline testhost::Vst3Module& velkorinModule()
{
    static testhost::Vst3Module module (VELKORIN_SO_PATH);
    return module;
}

inline std::string toUtf8 (const Steinberg::Vst::TChar* text)
{
    return Steinberg::Vst::StringConvert::convert (text);
}

constexpr int minA4 = 415;
constexpr int maxA4 = 466;
constexpr int defaultA4 = 440;

// The A4 parameter's normalised value for a frequency in whole hertz.
constexpr double normalisedA4 (int hertz)
{
    return (hertz - minA4) / double (maxA4 - minA4);
}

// The host context, held by a base that is constructed before the plug-in
// that is given it and destroyed after.
struct HostContextHolder
{
    Steinberg::IPtr<testhost::HostContext> hostContext = Steinberg::owned (new testhost::HostContext());
};

// One instance of the plug-in in a host of our own, ready for processing
// once startProcessing is called.
class VelkorinInstance : private HostContextHolder, public testhost::HostedPlugin
{
public:
    explicit VelkorinInstance (testhost::Connection connection = testhost::Connection::direct)
        : HostedPlugin (velkorinModule(), hostContext.get(), connection)
    {
    }

    std::optional<Steinberg::Vst::ParameterInfo> a4Parameter() const
    {
        return findParameter ([] (const auto& info) { return toUtf8 (info.title) == "A4 (Hz)"; });
    }

    std::optional<Steinberg::Vst::ParameterInfo> bypassParameter() const
    {
        return findParameter ([] (const auto& info) { return (info.flags & Steinberg::Vst::ParameterInfo::kIsBypass) != 0; });
    }
};
