/*
 * Turns the taper table and a registration into amplitudes per key. BuildVoiceTable fills in the
 * frequencies, works out each drawbar's gain once, then walks the drawbars of each key. AddWire
 * merges wires that meet on one TG, so a key lists a TG once.
 */
#include "sound/VoiceTable.h"

namespace zr7 {

namespace {

// The taper level that plays a wire at the drawbar's full gain.
constexpr double kFullTaperLevel = 255;

// Adds a wire to the key: to the TG's amplitude when the key has it already.
void AddWire(KeyVoice& voice, int drawbar, int tg, double amplitude)
{
    // A key gets at most one wire per drawbar, so a free slot is left whenever the search finds no
    // match.
    int i = 0;
    while (i < voice.TgCount && voice.Tgs[static_cast<size_t>(i)] != tg)
        ++i;
    const auto at = static_cast<size_t>(i);
    if (i == voice.TgCount) {
        voice.Tgs[at] = tg;
        ++voice.TgCount;
    }
    voice.Amplitudes[at] += amplitude;
    voice.Drawbars[at] |= 1u << drawbar;
}

}  // namespace

void BuildVoiceTable(const TaperTableView& taper, int set, const Registration& registration, Tuning tuning,
                     VoiceTable& table, DrawbarLaw law)
{
    table.Frequencies[0] = 0;
    for (int tg = 1; tg <= kTgCount; ++tg)
        table.Frequencies[static_cast<size_t>(tg)] = TgFrequency(tg, tuning);

    std::array<double, kManualDrawbarCount> gains{};
    for (int drawbar = 0; drawbar < kManualDrawbarCount; ++drawbar)
        gains[static_cast<size_t>(drawbar)] = DrawbarGain(registration.Positions[static_cast<size_t>(drawbar)], law);

    const int rowCount = taper.Table().RowCount();
    for (int key = 0; key < kKeyCount; ++key) {
        KeyVoice& voice = table.Keys[static_cast<size_t>(key)];
        // The caller's table may hold older voices, and AddWire adds to what it finds.
        voice = KeyVoice{};
        for (int drawbar = 0; drawbar < kManualDrawbarCount; ++drawbar) {
            const double gain = gains[static_cast<size_t>(drawbar)];
            if (gain == 0 || TaperRow(drawbar, key) >= rowCount)
                continue;
            const WireView wire = taper.Wire(drawbar, key);
            const int tg = wire.Tg();
            if (tg < 1 || tg > kTgCount)
                continue;
            // Gain 0.5 at level 51 gives 0.5 * 51 / 255 = 0.1.
            AddWire(voice, drawbar, tg, gain * wire.Level(set) / kFullTaperLevel);
        }
    }
}

}  // namespace zr7
