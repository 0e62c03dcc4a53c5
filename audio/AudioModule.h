#pragma once

#include <string>

#include "audio/AudioDevice.h"

namespace zr7 {

// The device module's entry, loaded once for the rest of the process: from
// the folder it is installed in beside the program's own (the module path
// from the program's folder, set at build time), else from the program's
// folder or the one above it, where a build tree keeps it. Nothing, with the
// reason in problem, when it cannot be loaded.
CreateAudioDeviceFunction LoadAudioModule(std::string& problem);

}  // namespace zr7
