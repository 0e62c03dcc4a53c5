/*
 * Finds a shared library near the running program, loads it and looks up one symbol in it.
 * LoadModuleEntry keeps each file's result, good or bad, in a map under a mutex, and Load does the
 * search on the first request. A failed load is kept too, so later calls return the same reason
 * without trying again.
 */
#include "audio/AudioModule.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#ifndef ZR7_AUDIO_MODULE_FROM_BINDIR
#define ZR7_AUDIO_MODULE_FROM_BINDIR "."
#endif

namespace zr7 {

namespace {

// Follows Linux's link to the running executable, so the result does not depend on the working
// directory.
std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

// Entry alone tells whether loading worked: Problem may still hold an earlier candidate's failure
// beside a valid Entry.
struct LoadedModule {
    void* Entry = nullptr;
    std::string Problem;
};

LoadedModule Load(const char* fileName, const char* symbol)
{
    const std::filesystem::path folder = ProgramFolder();
    const std::filesystem::path candidates[] = {
        folder / ZR7_AUDIO_MODULE_FROM_BINDIR / fileName,
        folder / fileName,
        folder.parent_path() / fileName,
    };
    LoadedModule module;
    // The first candidate that has the symbol wins; one that fails leaves its reason and the
    // search goes on.
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        if (!std::filesystem::exists(candidate, error))
            continue;
        // Never unloaded: its libraries keep threads of their own.
        void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            module.Problem = ::dlerror();
            continue;
        }
        module.Entry = ::dlsym(handle, symbol);
        if (module.Entry != nullptr)
            return module;
        module.Problem = candidate.string() + " has no " + symbol;
    }
    if (module.Problem.empty())
        module.Problem = std::string(fileName) + " not found";
    return module;
}

}  // namespace

void* LoadModuleEntry(const char* fileName, const char* symbol, std::string& problem)
{
    static std::mutex mutex;
    static std::map<std::string, LoadedModule> modules;
    // Held during the load as well, so a second caller waits for the first one's result.
    const std::lock_guard lock(mutex);
    auto found = modules.find(fileName);
    if (found == modules.end())
        found = modules.emplace(fileName, Load(fileName, symbol)).first;
    problem = found->second.Problem;
    return found->second.Entry;
}

}  // namespace zr7
