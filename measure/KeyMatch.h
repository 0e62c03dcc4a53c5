#pragma once

#include <vector>

#include "measure/DesignedRun.h"
#include "measure/Spectrum.h"

namespace zr7 {

// How well the sound of a spectrum is one key of the run: the share of its
// power that lies at the key's TG frequencies (times the speed ratio), less
// the share that the key's partials would have where the spectrum has
// (next to) nothing; 0 to 1.
struct KeyMatch {
    int Key = -1;
    double Score = 0;
    // Keys that match as well: keys whose TGs are the same (a wiring can
    // give two keys the same TGs, and no sound tells them apart).
    std::vector<int> AsWell;
};

// The key that matches best. With a width in cents, each partial is the
// strongest peak within that width of its frequency where one is stronger
// than the spectrum at the frequency itself, so that a wheel somewhat off
// its pitch does not hide its key.
KeyMatch BestKey(const Spectrum& spectrum, const DesignedRun& run, double ratio, double widthCents = 0);

// A spectrum matches a key well from this score on.
inline constexpr double kGoodMatch = 0.8;

}  // namespace zr7
