#pragma once

#include <sndfile.h>

namespace zr7 {

// libsndfile, loaded at its first use rather than with the program, so that
// only a process that encodes or decodes a sound file loads it and the codec
// libraries it brings (FLAC, Ogg, Vorbis, Opus, MPEG): the other commands of
// zr7-taper start without them. The sound file encoder and decoder call
// libsndfile through these, each named as the function it is, and nothing
// else calls it.
struct SndfileLibrary {
    decltype(&::sf_open_virtual) sf_open_virtual = nullptr;
    decltype(&::sf_open_fd) sf_open_fd = nullptr;
    decltype(&::sf_close) sf_close = nullptr;
    decltype(&::sf_command) sf_command = nullptr;
    decltype(&::sf_writef_float) sf_writef_float = nullptr;
    decltype(&::sf_readf_float) sf_readf_float = nullptr;
    decltype(&::sf_error) sf_error = nullptr;
    decltype(&::sf_strerror) sf_strerror = nullptr;
};

// The library, loaded once for the rest of the process. Raises
// DesignerError, with the loader's reason, when it cannot be loaded.
const SndfileLibrary& Sndfile();

}  // namespace zr7
