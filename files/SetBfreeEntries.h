#pragma once

#include <cstdint>
#include <vector>

namespace zr7 {

class TaperTableView;

// The keyboards whose wires an export for setBfree carries.
enum class SetBfreeManuals { Upper, Lower, Both };

// How the upper manual's 16' reaches setBfree, which takes no line for its
// bus 0.
enum class SetBfreeUpper16 {
    // Its lines on bus 19, the pedal's 5 1/3', which no manual key uses, and
    // the upper 16' drawbar's controller (CC 70 on channel 1) given to bus
    // 19's drawbar.
    PedalBus,
    // Its lines left as comments, and the manuals' MIDI channels swapped, so
    // that channel 1 plays the lower manual, which carries the whole taper.
    ChannelSwap,
    // Its lines left as comments: silent on keys 1 to 60.
    None,
};

// How an export for setBfree sets its level: as setBfree's own taper
// (kSetBfreeOwnLevelDecibels above the taper levels / 255), as the taper
// levels / 255, or that times a gain in dB.
enum class SetBfreeLevel { SetBfree, Taper, Decibels };

// What an export for setBfree writes and how.
struct SetBfreeLayout {
    SetBfreeManuals Manuals = SetBfreeManuals::Both;
    SetBfreeUpper16 Upper16 = SetBfreeUpper16::PedalBus;
    // The pedal drawbar's wires on setBfree's pedal 16'. setBfree then plays
    // the pedal keys through those lines alone.
    bool Pedal = false;
    SetBfreeLevel Level = SetBfreeLevel::SetBfree;
    double LevelDecibels = 0;  // for SetBfreeLevel::Decibels

    // The gain of a taper level of 255.
    double FullLevelGain() const;

    // The upper 16' on bus 19: only where the upper manual is written.
    bool Upper16OnPedalBus() const { return Upper16 == SetBfreeUpper16::PedalBus && Manuals != SetBfreeManuals::Lower; }
};

// Why setBfree 0.8.11 would refuse an entry: it takes keys 1 to 159, buses
// 1 to 26 and tone wheels 1 to 91, although its messages name key 0 and
// bus 0 as valid.
enum class SetBfreeRefusal {
    None,
    KeyZero,    // "Key number must be 0--159"
    BusZero,    // "Bus number must be 0--26"
    NoSuchWheel,  // "Terminal numbers must be 1--91"
};

// Keys and buses of setBfree: the upper manual is keys 0 to 60 on buses 0
// to 8 (16' to 1'), the lower manual keys 64 to 124 on buses 9 to 17, the
// pedal keys 128 to 159 on buses 18 to 26, bus 18 being its 16' and bus 19
// its 5 1/3'.
inline constexpr int kSetBfreeUpperFirstKey = 0;
inline constexpr int kSetBfreeLowerFirstKey = 64;
inline constexpr int kSetBfreePedalFirstKey = 128;
inline constexpr int kSetBfreeUpperFirstBus = 0;
inline constexpr int kSetBfreeLowerFirstBus = 9;
inline constexpr int kSetBfreePedalBus = 18;
inline constexpr int kSetBfreeUpper16Bus = 19;
// setBfree's pedal has 32 keys; the pedal drawbar's keys above are not written.
inline constexpr int kSetBfreePedalKeys = 32;
inline constexpr int kSetBfreeWheelCount = 91;

// The level at which the export plays as loud as setBfree's own taper, in
// dB over a gain of taper level / 255: at 888888888, the mean over the
// lower manual's 61 keys of each key's A-weighted level (its wheels'
// partials, measured) is then setBfree's own. Measured in setBfree 0.8.11
// on the sample folder (Leslie, reverb and crosstalk off): its 1955 set at
// level / 255 plays 9.59 dB below setBfree's own taper (7.6 to 13.1 dB by
// key); the 1961, 1972 and Recap sets, 8.68, 7.86 and 6.73 dB below, keep
// their distance to the 1955 set under the one factor.
inline constexpr double kSetBfreeOwnLevelDecibels = 9.59;

// One line osc.taper.k<Key>.b<Bus>.t<Wheel>=<Gain>.
struct SetBfreeEntry {
    int Key = 0;
    int Bus = 0;
    int32_t Wheel = 0;  // the wire's TG
    double Gain = 0;    // the wire's taper level scaled, 0 for a negative level
    SetBfreeRefusal Refusal = SetBfreeRefusal::None;
    // The level was negative: setBfree would take a negative gain as the
    // wire's phase inverted, so the wire is written silent.
    bool NegativeLevel = false;
    // A wire of setBfree's own wiring, at its own gain, not of the taper.
    bool OwnWiring = false;
};

// The entries of a set's taper levels: the chosen manuals' drawbars 0 to 8
// at keys 0 to 60 (the upper manual first), then the pedal's keys 0 to 31:
// the pedal drawbar when asked; else, where the upper 16' is written on bus
// 19, setBfree's own wiring of the pedal keys without bus 19, so that the
// upper 16' drawbar, which then moves bus 19, does not sound the pedal's
// 5 1/3' as well. Key by key, and by drawbar within a key. A wire without
// a TG, or one beyond the table's last row, gives no entry. Entries setBfree
// would refuse are kept, marked with the reason; those of a negative level
// get the gain 0 and are marked too.
std::vector<SetBfreeEntry> SetBfreeEntries(const TaperTableView& taper, int set, const SetBfreeLayout& layout);

// Whether the entries play the upper 16' on bus 19: then the file gives bus
// 19's drawbar the upper 16' drawbar's controller.
bool IsUpper16OnPedalBus(const std::vector<SetBfreeEntry>& entries);

}  // namespace zr7
