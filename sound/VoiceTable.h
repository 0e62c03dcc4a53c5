#pragma once

#include <array>

#include "calc/TaperTableView.h"
#include "core/TableLayout.h"
#include "sound/KeyNames.h"
#include "sound/Registration.h"
#include "sound/ToneGenerators.h"

namespace zr7 {

// What one key sounds: each TG that its drawbars reach, once, with its
// amplitude. Wires of the key that reach the same TG add in phase, as they
// do on the one tone wheel of the real generator, so their amplitudes are
// summed here.
struct KeyVoice {
    int TgCount = 0;
    std::array<int, kManualDrawbarCount> Tgs{};
    std::array<double, kManualDrawbarCount> Amplitudes{};
    // The drawbars whose wires reach each TG, bit d for drawbar d.
    std::array<unsigned, kManualDrawbarCount> Drawbars{};

    bool operator==(const KeyVoice&) const = default;
};

// Every key's voice for one set, registration and tuning, with the
// frequency of every TG: all that the synthesizer and the loudness curve
// read. A plain value of fixed size, so that it can be built in place into a
// buffer that a running synthesizer takes over, without allocating.
struct VoiceTable {
    std::array<double, kTgCount + 1> Frequencies{};  // by TG number; 0 unused
    std::array<KeyVoice, kKeyCount> Keys{};
};

// Builds the voice table from the taper table as it stands. Drawbar d at
// key k is the wire of taper row 64·d + k + 1: its TG comes from column 1
// and its taper level from the set's column. A wire's amplitude is the
// drawbar's gain under the law × level / 255. A wire without a TG (0,
// unreadable, or beyond TG 91) or beyond the table's last row is silent, as
// is a drawbar at position 0.
void BuildVoiceTable(const TaperTableView& taper, int set, const Registration& registration, Tuning tuning,
                     VoiceTable& table, DrawbarLaw law = DrawbarLaw::Organ);

}  // namespace zr7
