#include "sound/SndfileLibrary.h"

#include "core/SharedLibrary.h"

namespace zr7 {

namespace {

// libsndfile's name as the dynamic loader knows it; its number has stayed 1
// since libsndfile 1.0.
constexpr const char* kSndfileName = "libsndfile.so.1";

void Resolve(SharedLibrary& library, SndfileLibrary& calls)
{
    library.Resolve("sf_open_virtual", calls.sf_open_virtual);
    library.Resolve("sf_open_fd", calls.sf_open_fd);
    library.Resolve("sf_close", calls.sf_close);
    library.Resolve("sf_command", calls.sf_command);
    library.Resolve("sf_writef_float", calls.sf_writef_float);
    library.Resolve("sf_readf_float", calls.sf_readf_float);
    library.Resolve("sf_error", calls.sf_error);
    library.Resolve("sf_strerror", calls.sf_strerror);
}

}  // namespace

const SndfileLibrary& Sndfile()
{
    return LoadedCalls<SndfileLibrary>(kSndfileName, "The sound file library", Resolve);
}

}  // namespace zr7
