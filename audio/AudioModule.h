#pragma once

#include <string>

#include "audio/AudioDevice.h"

namespace zr7 {

// A device module's entry, loaded once for the rest of the process: from
// the folder it is installed in beside the program's own (the module path
// from the program's folder, set at build time), else from the program's
// folder or the one above it, where a build tree keeps it. Nothing, with the
// reason in problem, when it cannot be loaded. Any thread; two threads
// asking at once both wait for the one load.
void* LoadModuleEntry(const char* fileName, const char* symbol, std::string& problem);

inline CreateAudioDeviceFunction LoadAudioModule(std::string& problem)
{
    return reinterpret_cast<CreateAudioDeviceFunction>(
        LoadModuleEntry(kAudioModuleName, kCreateAudioDeviceSymbol, problem));
}

}  // namespace zr7
