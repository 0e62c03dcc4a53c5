/*
 * Turns the wires of one taper set into key, bus and wheel entries for setBfree. A keyboard is
 * described by its first drawbar, its first key and the bus of each drawbar, and one shared loop
 * walks that description, so the upper manual, lower manual and pedal need no loops of their own.
 * The entries gather in one list in the order they are made. The pedal comes last because its
 * fallback depends on what the manuals have already put in that list.
 */
#include "files/SetBfreeEntries.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "calc/TaperTableView.h"
#include "core/TableLayout.h"

namespace zr7 {

namespace {

// A taper level of 255 is the layout's full-level gain.
constexpr double kFullTaperLevel = 255;

// setBfree's own wiring of a pedal key, which it uses for a key that no
// line names: pedal key k sounds on bus 18 + b the wheel k + 13 + the bus's
// offset, at gain 1, where that wheel is one of 1 to 91.
constexpr std::array<int, 9> kOwnPedalOffsets = {-12, 7, 0, 12, 19, 24, 28, 31, 36};
// Over the 32 pedal keys the wheels run from 0 + 13 - 12 = 1 to 31 + 13 + 36 = 80.
constexpr int kOwnPedalWheelBase = 13;

// The first reason found wins: key 0 on bus 0 is marked KeyZero, and keys 1 and up on bus 0
// BusZero.
SetBfreeRefusal RefusalOf(const SetBfreeEntry& entry)
{
    if (entry.Key == 0)
        return SetBfreeRefusal::KeyZero;
    if (entry.Bus == 0)
        return SetBfreeRefusal::BusZero;
    if (entry.Wheel > kSetBfreeWheelCount)
        return SetBfreeRefusal::NoSuchWheel;
    return SetBfreeRefusal::None;
}

// A keyboard's place in setBfree: its first key, and the bus of each of its
// drawbars.
struct Keyboard {
    int FirstDrawbar = 0;
    int DrawbarCount = 0;
    int KeyCount = 0;
    int FirstKey = 0;
    std::array<int, kManualDrawbarCount> Buses{};
};

Keyboard ManualAt(int firstKey, int firstBus)
{
    Keyboard keyboard{0, kManualDrawbarCount, kKeysPerDrawbar, firstKey, {}};
    for (int place = 0; place < kManualDrawbarCount; ++place)
        keyboard.Buses[static_cast<size_t>(place)] = firstBus + place;
    return keyboard;
}

void AddKeyboard(const TaperTableView& taper, int set, const Keyboard& keyboard, double fullLevelGain,
                 std::vector<SetBfreeEntry>& entries)
{
    for (int key = 0; key < keyboard.KeyCount; ++key) {
        for (int place = 0; place < keyboard.DrawbarCount; ++place) {
            const int drawbar = keyboard.FirstDrawbar + place;
            // Tested before the wire is fetched, since a short table has no such row; a row equal
            // to WireCount still counts.
            if (TaperRow(drawbar, key) > taper.WireCount())
                continue;
            const WireView wire = taper.Wire(drawbar, key);
            if (!wire.HasTg())
                continue;
            SetBfreeEntry entry;
            entry.Key = keyboard.FirstKey + key;
            entry.Bus = keyboard.Buses[static_cast<size_t>(place)];
            entry.Wheel = wire.Tg();
            entry.NegativeLevel = wire.Level(set) < 0;
            // The divisor is a double, so nothing is truncated: level 51 at a full-level gain of 1
            // gives 0.2.
            entry.Gain = entry.NegativeLevel ? 0 : wire.Level(set) / kFullTaperLevel * fullLevelGain;
            // Needs Key, Bus and Wheel filled in first.
            entry.Refusal = RefusalOf(entry);
            entries.push_back(entry);
        }
    }
}

// setBfree's own wiring of the pedal keys, without bus 19.
void AddOwnPedalWiring(std::vector<SetBfreeEntry>& entries)
{
    for (int key = 0; key < kSetBfreePedalKeys; ++key) {
        for (size_t place = 0; place < kOwnPedalOffsets.size(); ++place) {
            const int bus = kSetBfreePedalBus + static_cast<int>(place);
            const int wheel = key + kOwnPedalWheelBase + kOwnPedalOffsets[place];
            // Bus 19 is place 1, offset 7; the other eight places give 8 × 32 = 256 entries.
            if (bus == kSetBfreeUpper16Bus || wheel < 1 || wheel > kSetBfreeWheelCount)
                continue;
            SetBfreeEntry entry;
            entry.Key = kSetBfreePedalFirstKey + key;
            entry.Bus = bus;
            entry.Wheel = wheel;
            entry.Gain = 1;
            entry.OwnWiring = true;
            entries.push_back(entry);
        }
    }
}

}  // namespace

bool IsUpper16OnPedalBus(const std::vector<SetBfreeEntry>& entries)
{
    return std::any_of(entries.begin(), entries.end(), [](const SetBfreeEntry& entry) {
        // The key bound keeps out pedal entries, which may use bus 19 too. A refused entry does
        // not count, so key 0 alone does not make the route.
        return entry.Key < kSetBfreeLowerFirstKey && entry.Bus == kSetBfreeUpper16Bus &&
               entry.Refusal == SetBfreeRefusal::None;
    });
}

double SetBfreeLayout::FullLevelGain() const
{
    switch (Level) {
    case SetBfreeLevel::SetBfree:
        // Decibels of amplitude, hence the 20: 9.59 dB is a factor of about 3.02, so gains may
        // exceed 1.
        return std::pow(10.0, kSetBfreeOwnLevelDecibels / 20);
    case SetBfreeLevel::Decibels:
        return std::pow(10.0, LevelDecibels / 20);
    case SetBfreeLevel::Taper:
        break;
    }
    return 1;
}

std::vector<SetBfreeEntry> SetBfreeEntries(const TaperTableView& taper, int set, const SetBfreeLayout& layout)
{
    std::vector<SetBfreeEntry> entries;
    const double gain = layout.FullLevelGain();
    if (layout.Manuals != SetBfreeManuals::Lower) {
        Keyboard upper = ManualAt(kSetBfreeUpperFirstKey, kSetBfreeUpperFirstBus);
        // Moving the first drawbar off bus 0 spares its keys from 1 up the BusZero refusal; key 0
        // stays refused.
        if (layout.Upper16OnPedalBus())
            upper.Buses[0] = kSetBfreeUpper16Bus;
        AddKeyboard(taper, set, upper, gain, entries);
    }
    if (layout.Manuals != SetBfreeManuals::Upper)
        AddKeyboard(taper, set, ManualAt(kSetBfreeLowerFirstKey, kSetBfreeLowerFirstBus), gain,
                    entries);
    // One drawbar, so only the first bus is read and the rest stay 0.
    if (layout.Pedal)
        AddKeyboard(taper, set, {kPedalDrawbar, 1, kSetBfreePedalKeys, kSetBfreePedalFirstKey, {kSetBfreePedalBus}},
                    gain, entries);
    else if (IsUpper16OnPedalBus(entries))
        AddOwnPedalWiring(entries);
    return entries;
}

}  // namespace zr7
