/*
 * Fills a table of FFTW function pointers from the shared library, with Fftw() handing Resolve to
 * LoadedCalls to do so.
 */
#include "measure/FftwLibrary.h"

#include "core/SharedLibrary.h"

namespace zr7 {

namespace {

// FFTW's single-precision library as the dynamic loader knows it.
constexpr const char* kFftwName = "libfftw3f.so.3";

void Resolve(SharedLibrary& library, FftwLibrary& calls)
{
    // Each string must name the symbol whose type its member has; a further FFTW call needs both a
    // member and a line here.
    library.Resolve("fftwf_alloc_real", calls.fftwf_alloc_real);
    library.Resolve("fftwf_alloc_complex", calls.fftwf_alloc_complex);
    library.Resolve("fftwf_free", calls.fftwf_free);
    library.Resolve("fftwf_plan_dft_r2c_1d", calls.fftwf_plan_dft_r2c_1d);
    library.Resolve("fftwf_execute", calls.fftwf_execute);
    library.Resolve("fftwf_destroy_plan", calls.fftwf_destroy_plan);
}

}  // namespace

const FftwLibrary& Fftw()
{
    return LoadedCalls<FftwLibrary>(kFftwName, "The transform library", Resolve);
}

}  // namespace zr7
