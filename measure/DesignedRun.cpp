/*
 * Builds the voice table for a registration and unfolds it into a per-key list of TGs, each with
 * the wires that feed it. Amplitudes, frequencies and loudness come from the voice table, while
 * wire levels and divisors are read back from the taper table.
 */
#include "measure/DesignedRun.h"

#include <memory>

#include "calc/Extended.h"
#include "calc/GeneratorTableView.h"
#include "calc/TaperLevels.h"

namespace zr7 {

DesignedRun DesignRun(const CellTable& generators, const CellTable& taper, bool filterCorrection, int set,
                      const Registration& registration, Weighting weighting, DrawbarLaw law)
{
    const TaperTableView wiring(taper);
    const auto voices = std::make_unique<VoiceTable>();
    BuildVoiceTable(wiring, set, registration, Tuning::Gear, *voices, law);
    DesignedRun run;
    run.Levels = LoudnessCurve(*voices, weighting);

    const GeneratorTableView levels(generators);
    // TG numbers index the array directly, so element 0 belongs to no TG and keeps its initial 0.
    for (int tg = 1; tg <= kTgCount; ++tg)
        run.FilterFactors[static_cast<size_t>(tg)] = filterCorrection ? StoreDouble(levels.FilterFactor(tg)) : 1.0;

    for (int key = 0; key < kKeyCount; ++key) {
        const KeyVoice& voice = voices->Keys[static_cast<size_t>(key)];
        for (int i = 0; i < voice.TgCount; ++i) {
            const auto at = static_cast<size_t>(i);
            DesignedTg designed;
            designed.Tg = voice.Tgs[at];
            designed.Frequency = voices->Frequencies[static_cast<size_t>(designed.Tg)];
            designed.Amplitude = voice.Amplitudes[at];
            // Bit n of the mask stands for drawbar n: a mask of 5 (binary 101) yields the wires of
            // drawbars 0 and 2. Wires thus lie in ascending drawbar order, which lets
            // MeasureFindings::Shared group keys by equal drawbar lists.
            for (int drawbar = 0; drawbar < kManualDrawbarCount; ++drawbar) {
                if ((voice.Drawbars[at] & (1u << drawbar)) == 0)
                    continue;
                const WireView wire = wiring.Wire(drawbar, key);
                designed.Wires.push_back({wire.Number(), drawbar, wire.Level(set),
                                          DrawbarGain(registration.Positions[static_cast<size_t>(drawbar)], law),
                                          TaperDivisor(wire.DivisorText())});
            }
            run.Keys[static_cast<size_t>(key)].push_back(std::move(designed));
        }
    }
    return run;
}

}  // namespace zr7
