/*
 * Builds the table that says which TGs each key sounds and how strongly, from a taper table, a
 * registration and a tuning. BuildVoiceTable works out the TG frequencies and drawbar gains once,
 * then passes each key's usable wires to AddWire, which merges those that reach the same TG. It
 * rewrites the whole table in place, so the table must not be one a ToneSynthesizer is playing
 * from.
 */
#include "sound/VoiceTable.h"

namespace zr7 {

namespace {

// The taper level that plays a wire at the drawbar's full gain.
constexpr double kFullTaperLevel = 255;

// Adds a wire to the key: to the TG's amplitude when the key has it already.
void AddWire(KeyVoice& voice, int tg, double amplitude)
{
    for (int i = 0; i < voice.TgCount; ++i) {
        if (voice.Tgs[static_cast<size_t>(i)] == tg) {
            voice.Amplitudes[static_cast<size_t>(i)] += amplitude;
            return;
        }
    }
    voice.Tgs[static_cast<size_t>(voice.TgCount)] = tg;
    voice.Amplitudes[static_cast<size_t>(voice.TgCount)] = amplitude;
    ++voice.TgCount;
}

}  // namespace

void BuildVoiceTable(const TaperTableView& taper, int set, const Registration& registration, Tuning tuning,
                     VoiceTable& table)
{
    table.Frequencies[0] = 0;
    for (int tg = 1; tg <= kTgCount; ++tg)
        table.Frequencies[static_cast<size_t>(tg)] = TgFrequency(tg, tuning);

    std::array<double, kManualDrawbarCount> gains{};
    for (int drawbar = 0; drawbar < kManualDrawbarCount; ++drawbar)
        gains[static_cast<size_t>(drawbar)] = DrawbarGain(registration.Positions[static_cast<size_t>(drawbar)]);

    const int rowCount = taper.Table().RowCount();
    for (int key = 0; key < kKeyCount; ++key) {
        KeyVoice& voice = table.Keys[static_cast<size_t>(key)];
        // Cleared first because AddWire appends after the entries already there.
        voice = KeyVoice{};
        for (int drawbar = 0; drawbar < kManualDrawbarCount; ++drawbar) {
            const double gain = gains[static_cast<size_t>(drawbar)];
            // The row is checked before the wire is read, as a taper table may have fewer rows
            // than the keys and drawbars ask for.
            if (gain == 0 || TaperRow(drawbar, key) >= rowCount)
                continue;
            const WireView wire = taper.Wire(drawbar, key);
            const int tg = wire.Tg();
            if (tg < 1 || tg > kTgCount)
                continue;
            // At position 6 (gain about 0.501), a wire of level 128 gets 0.501 × 128 / 255, about
            // 0.252.
            AddWire(voice, tg, gain * wire.Level(set) / kFullTaperLevel);
        }
    }
}

}  // namespace zr7
