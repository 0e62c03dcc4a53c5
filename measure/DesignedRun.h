#pragma once

#include <array>
#include <vector>

#include "calc/TaperTableView.h"
#include "core/CellTable.h"
#include "sound/KeyNames.h"
#include "sound/Loudness.h"
#include "sound/Registration.h"
#include "sound/VoiceTable.h"

namespace zr7 {

// One wire that a key of the registration sounds, as the tables design it.
struct DesignedWire {
    int Wire = 0;     // the wire's number, 64·drawbar + key
    int Drawbar = 0;  // 0 (16') to 8 (1')
    int Level = 0;    // its taper level in the set
    double Gain = 0;  // its drawbar's gain in the registration
    double Divisor = 1;
};

// A TG that a key sounds, with the wires that reach it: more than one when
// drawbars of the key share it.
struct DesignedTg {
    int Tg = 0;
    double Frequency = 0;  // in the generator's own tuning
    double Amplitude = 0;  // Σ gain × level / 255 of its wires
    std::vector<DesignedWire> Wires;
};

// What each key of the manual sounds with a registration in a set, as the
// sound core plays it, and its level on the loudness curve.
struct DesignedRun {
    std::array<std::vector<DesignedTg>, kKeyCount> Keys;
    std::array<double, kKeyCount> Levels{};
    std::array<double, kTgCount + 1> FilterFactors{};  // by TG number; 1 with the filter correction off
};

DesignedRun DesignRun(const CellTable& generators, const CellTable& taper, bool filterCorrection, int set,
                      const Registration& registration, Weighting weighting, DrawbarLaw law = DrawbarLaw::Organ);

}  // namespace zr7
