/*
 * Finds the audio device module on disk, loads it and looks up its entry function. Candidates are
 * derived from the running program's own path, not from the working directory, which the designer
 * may change. The outcome is kept for the rest of the process.
 */
#include "audio/AudioModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>

#ifndef ZR7_AUDIO_MODULE_FROM_BINDIR
#define ZR7_AUDIO_MODULE_FROM_BINDIR "."
#endif

namespace zr7 {

namespace {

std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

struct LoadedModule {
    CreateAudioDeviceFunction Create = nullptr;
    std::string Problem;
};

LoadedModule Load()
{
    const std::filesystem::path folder = ProgramFolder();
    // Tried in this order, and the first that yields the entry wins. With the fallback "." for the
    // build setting, the first two name the same file.
    const std::filesystem::path candidates[] = {
        folder / ZR7_AUDIO_MODULE_FROM_BINDIR / kAudioModuleName,
        folder / kAudioModuleName,
        folder.parent_path() / kAudioModuleName,
    };
    LoadedModule module;
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        if (!std::filesystem::exists(candidate, error))
            continue;
        // Never unloaded: its libraries keep threads of their own.
        void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            // A candidate that fails to load does not end the search; if none works, the last
            // failure noted is the one reported.
            module.Problem = ::dlerror();
            continue;
        }
        module.Create = reinterpret_cast<CreateAudioDeviceFunction>(::dlsym(handle, kCreateAudioDeviceSymbol));
        if (module.Create != nullptr)
            return module;
        module.Problem = candidate.string() + " has no " + kCreateAudioDeviceSymbol;
    }
    // Still empty only when no candidate was found to exist.
    if (module.Problem.empty())
        module.Problem = std::string(kAudioModuleName) + " not found";
    return module;
}

}  // namespace

CreateAudioDeviceFunction LoadAudioModule(std::string& problem)
{
    // Initialised on the first call, once even with several threads. A failure is kept too: later
    // calls return the same reason without searching again.
    static const LoadedModule module = Load();
    problem = module.Problem;
    return module.Create;
}

}  // namespace zr7
