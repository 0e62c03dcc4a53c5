#pragma once

#include <complex>
#include <optional>
#include <vector>

namespace zr7 {

// Sines at known frequencies fitted to a stretch of a signal by least
// squares, each sample weighted by a sine window over the stretch (a half
// wave of a cosine), so that a sound outside the fitted frequencies leaks
// little into them while noise weighs little more than with no window. Each sine
// comes back as its complex amplitude c at the stretch's middle: the stretch
// is fitted by the sum of Re(c · e^(iωt)), t the time from its middle, so
// that |c| is the sine's amplitude and arg c its phase there.
//
// Nothing when two of the frequencies lie too close together for the
// stretch's length to tell them apart.
std::optional<std::vector<std::complex<double>>> FitSines(const float* samples, int length,
                                                          const std::vector<double>& frequencies, int sampleRate);

}  // namespace zr7
