/*
 * Loads a VST3 shared library through four platform helpers chosen at compile time (open, look up,
 * close, last error) and takes the module through its lifecycle. The constructor opens the
 * library, calls the entry function and fetches the factory, stopping at the first failure and
 * leaving a message in error. The destructor undoes these steps in reverse and skips any that
 * never happened. findClass searches the fetched factory.
 */
#include "Vst3Module.h"

#include <cstring>

#if defined(_WIN32)
 #include <filesystem>
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

using namespace Steinberg;

namespace testhost
{

#if defined(_WIN32)
namespace
{
    void* openLibrary (const std::string& path)
    {
        // std::filesystem::path turns the narrow string into the wide string that LoadLibraryW
        // takes.
        return LoadLibraryW (std::filesystem::path (path).c_str());
    }

    void* lookUp (void* library, const char* name)
    {
        return reinterpret_cast<void*> (GetProcAddress (static_cast<HMODULE> (library), name));
    }

    void closeLibrary (void* library)
    {
        FreeLibrary (static_cast<HMODULE> (library));
    }

    std::string lastLibraryError()
    {
        // Only the numeric code is reported, not a message text.
        return "error " + std::to_string (GetLastError());
    }
}

// Windows hosts call InitDll after loading and ExitDll before unloading,
// when the module exports them.
bool Vst3Module::callEntryFunction()
{
    using InitDllFunction = bool (PLUGIN_API*) ();

    // A module without InitDll counts as entered.
    if (auto* initDll = reinterpret_cast<InitDllFunction> (findExport ("InitDll")))
        return initDll();

    return true;
}

void Vst3Module::callExitFunction()
{
    using ExitDllFunction = bool (PLUGIN_API*) ();

    // ExitDll's result is ignored because unloading goes ahead either way.
    if (auto* exitDll = reinterpret_cast<ExitDllFunction> (findExport ("ExitDll")))
        exitDll();
}
#else
namespace
{
    void* openLibrary (const std::string& path)
    {
        // RTLD_LOCAL keeps the module's symbols from resolving references in libraries loaded
        // later, and RTLD_LAZY binds functions on their first call.
        return dlopen (path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    }

    void* lookUp (void* library, const char* name)
    {
        return dlsym (library, name);
    }

    void closeLibrary (void* library)
    {
        dlclose (library);
    }

    std::string lastLibraryError()
    {
        // dlerror returns null when no error is pending, hence the fallback text.
        const char* message = dlerror();
        return message != nullptr ? message : "unknown error";
    }
}

// Linux hosts hand the library handle to ModuleEntry after loading and call
// ModuleExit before unloading.
bool Vst3Module::callEntryFunction()
{
    using ModuleEntryFunction = bool (PLUGIN_API*) (void*);

    if (auto* moduleEntry = reinterpret_cast<ModuleEntryFunction> (findExport ("ModuleEntry")))
        return moduleEntry (library);

    return true;
}

void Vst3Module::callExitFunction()
{
    using ModuleExitFunction = bool (PLUGIN_API*) ();

    if (auto* moduleExit = reinterpret_cast<ModuleExitFunction> (findExport ("ModuleExit")))
        moduleExit();
}
#endif

Vst3Module::Vst3Module (const std::string& libraryPath)
{
    // Each failing step returns early, leaving the factory null, so factory() signals the failure
    // and loadError() explains it.
    library = openLibrary (libraryPath);
    if (library == nullptr)
    {
        error = "cannot open " + libraryPath + ": " + lastLibraryError();
        return;
    }

    // Remembered so the destructor calls the exit function only after a successful entry.
    entered = callEntryFunction();
    if (! entered)
    {
        error = "the module's entry function failed";
        return;
    }

    auto* getFactory = reinterpret_cast<GetFactoryProc> (findExport ("GetPluginFactory"));
    if (getFactory == nullptr)
    {
        error = "GetPluginFactory is not exported";
        return;
    }

    // owned() adopts the reference GetPluginFactory hands out without adding another, so resetting
    // the pointer releases it exactly once.
    pluginFactory = owned (getFactory());
    if (pluginFactory == nullptr)
        error = "GetPluginFactory returned null";
}

Vst3Module::~Vst3Module()
{
    // The factory is released first, while the module's code is still loaded and before its exit
    // function runs.
    pluginFactory = nullptr;

    if (entered)
        callExitFunction();

    if (library != nullptr)
        closeLibrary (library);
}

void* Vst3Module::findExport (const char* name) const
{
    // A library that failed to open yields null instead of reaching the platform lookup.
    return library != nullptr ? lookUp (library, name) : nullptr;
}

std::optional<FUID> Vst3Module::findClass (const char* category) const
{
    if (pluginFactory == nullptr)
        return std::nullopt;

    // Classes whose info cannot be read are skipped. The first exact category match in index order
    // wins.
    for (int32 i = 0; i < pluginFactory->countClasses(); ++i)
    {
        PClassInfo info {};
        if (pluginFactory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, category) == 0)
            return FUID::fromTUID (info.cid);
    }

    return std::nullopt;
}

} // namespace testhost
