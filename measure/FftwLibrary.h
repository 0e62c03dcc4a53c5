#pragma once

#include <fftw3.h>

namespace zr7 {

// FFTW's single-precision transforms, loaded at the first spectrum rather
// than with the program, so that only a process that measures a recording
// loads them: the other commands of zr7-taper start without them. The
// spectrum calls FFTW through these, each named as the function it is, and
// nothing else calls it.
struct FftwLibrary {
    decltype(&::fftwf_alloc_real) fftwf_alloc_real = nullptr;
    decltype(&::fftwf_alloc_complex) fftwf_alloc_complex = nullptr;
    decltype(&::fftwf_free) fftwf_free = nullptr;
    decltype(&::fftwf_plan_dft_r2c_1d) fftwf_plan_dft_r2c_1d = nullptr;
    decltype(&::fftwf_execute) fftwf_execute = nullptr;
    decltype(&::fftwf_destroy_plan) fftwf_destroy_plan = nullptr;
};

// The library, loaded once for the rest of the process. Raises
// DesignerError, with the loader's reason, when it cannot be loaded.
const FftwLibrary& Fftw();

}  // namespace zr7
