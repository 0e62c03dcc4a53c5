#pragma once

#include <cstdint>
#include <vector>

namespace zr7 {

class TaperTableView;

// The keyboards whose wires an export for setBfree carries. The pedal's
// wires go with each choice.
enum class SetBfreeManuals { Upper, Lower, Both };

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
// pedal keys 128 to 159 on buses 18 to 26, bus 18 being its 16'.
inline constexpr int kSetBfreeUpperFirstKey = 0;
inline constexpr int kSetBfreeLowerFirstKey = 64;
inline constexpr int kSetBfreePedalFirstKey = 128;
inline constexpr int kSetBfreeUpperFirstBus = 0;
inline constexpr int kSetBfreeLowerFirstBus = 9;
inline constexpr int kSetBfreePedalBus = 18;
// setBfree's pedal has 32 keys; the pedal drawbar's keys above are not written.
inline constexpr int kSetBfreePedalKeys = 32;
inline constexpr int kSetBfreeWheelCount = 91;

// One wire as setBfree's osc.taper.k<Key>.b<Bus>.t<Wheel>=<Gain>.
struct SetBfreeEntry {
    int Key = 0;
    int Bus = 0;
    int32_t Wheel = 0;  // the wire's TG
    double Gain = 0;    // the wire's taper level / 255, 0 for a negative level
    SetBfreeRefusal Refusal = SetBfreeRefusal::None;
    // The level was negative: setBfree would take a negative gain as the
    // wire's phase inverted, so the wire is written silent.
    bool NegativeLevel = false;
};

// The entries of a set's taper levels: the chosen manuals' drawbars 0 to 8
// at keys 0 to 60 (the upper manual first), then the pedal drawbar at keys
// 0 to 31; key by key, and by bus within a key. A wire without a TG, or one
// beyond the table's last row, gives no entry. Entries setBfree would refuse
// are kept, marked with the reason; those of a negative level get the gain 0
// and are marked too.
std::vector<SetBfreeEntry> SetBfreeEntries(const TaperTableView& taper, int set, SetBfreeManuals manuals);

}  // namespace zr7
