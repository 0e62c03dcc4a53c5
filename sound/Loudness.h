#pragma once

#include <array>

#include "sound/KeyNames.h"
#include "sound/VoiceTable.h"

namespace zr7 {

enum class Weighting {
    A,     // the A-weighting of IEC 61672
    None,  // every frequency counts alike
};

// The A-weighting of IEC 61672 as a gain (not in dB), exactly 1 at 1 kHz.
double AWeightingGain(double frequency);

// The level of every key in dB, worked out from the amplitudes, not by
// rendering: 10·log10(Σ over its TGs of (amplitude × W(f))² / 2), the power
// of its sines with each weighted by W, so that a sine of amplitude 1 at
// 1 kHz is -3.01 dB. A silent key is -infinity. The curve is the evenness of
// the taper for the registration.
std::array<double, kKeyCount> LoudnessCurve(const VoiceTable& table, Weighting weighting);

}  // namespace zr7
