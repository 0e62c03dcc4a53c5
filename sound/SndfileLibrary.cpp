#include "sound/SndfileLibrary.h"

#include <dlfcn.h>

#include <string>

#include "core/DesignerError.h"

namespace zr7 {

namespace {

// libsndfile's name as the dynamic loader knows it; its number has stayed 1
// since libsndfile 1.0.
constexpr const char* kSndfileName = "libsndfile.so.1";

struct LoadedSndfile {
    SndfileLibrary Library;
    std::string Problem;
};

template <typename Function>
void Resolve(void* handle, const char* name, Function& function, std::string& problem)
{
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (function == nullptr && problem.empty())
        problem = std::string(kSndfileName) + " has no " + name;
}

LoadedSndfile Load()
{
    LoadedSndfile loaded;
    // Never unloaded: it is loaded only where it is needed, for the rest of
    // the process.
    void* handle = ::dlopen(kSndfileName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = ::dlerror();
        loaded.Problem = reason != nullptr ? reason : kSndfileName;
        return loaded;
    }
    SndfileLibrary& library = loaded.Library;
    std::string& problem = loaded.Problem;
    Resolve(handle, "sf_open_virtual", library.sf_open_virtual, problem);
    Resolve(handle, "sf_open_fd", library.sf_open_fd, problem);
    Resolve(handle, "sf_close", library.sf_close, problem);
    Resolve(handle, "sf_command", library.sf_command, problem);
    Resolve(handle, "sf_writef_float", library.sf_writef_float, problem);
    Resolve(handle, "sf_readf_float", library.sf_readf_float, problem);
    Resolve(handle, "sf_seek", library.sf_seek, problem);
    Resolve(handle, "sf_error", library.sf_error, problem);
    Resolve(handle, "sf_strerror", library.sf_strerror, problem);
    return loaded;
}

}  // namespace

const SndfileLibrary& Sndfile()
{
    static const LoadedSndfile loaded = Load();
    if (!loaded.Problem.empty())
        throw DesignerError("The sound file library cannot be loaded: " + loaded.Problem);
    return loaded.Library;
}

}  // namespace zr7
