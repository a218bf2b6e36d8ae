#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"

#include <optional>
#include <string>

namespace testhost
{

// A VST3 module loaded the way a host loads it: the shared library is
// opened, its platform entry function called, and its factory fetched. The
// factory is released and the exit function called before the library is
// closed again.
class Vst3Module
{
public:
    explicit Vst3Module (const std::string& libraryPath);
    ~Vst3Module();

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    // Null when the library, its entry function or its factory failed.
    Steinberg::IPluginFactory* factory() const noexcept { return pluginFactory.get(); }
    const std::string& loadError() const noexcept { return error; }

    // Null when the library does not export the name.
    void* findExport (const char* name) const;

    // The identifier of the factory's first class in the category, if any.
    std::optional<Steinberg::FUID> findClass (const char* category) const;

private:
    bool callEntryFunction();
    void callExitFunction();

    void* library = nullptr;
    bool entered = false;
    Steinberg::IPtr<Steinberg::IPluginFactory> pluginFactory;
    std::string error;
};

} // namespace testhost
