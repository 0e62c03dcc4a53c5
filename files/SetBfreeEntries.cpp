#include "files/SetBfreeEntries.h"

#include "calc/TaperTableView.h"
#include "core/TableLayout.h"

namespace zr7 {

namespace {

// A taper level of 255 is a gain of 1.
constexpr double kFullTaperLevel = 255;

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

// The entries of one keyboard: keys 0 to keyCount - 1 of the drawbars
// firstDrawbar to firstDrawbar + drawbarCount - 1, each drawbar on the bus
// firstBus plus its place.
void AddKeyboard(const TaperTableView& taper, int set, int firstDrawbar, int drawbarCount, int keyCount,
                 int firstKey, int firstBus, std::vector<SetBfreeEntry>& entries)
{
    for (int key = 0; key < keyCount; ++key) {
        for (int place = 0; place < drawbarCount; ++place) {
            const int drawbar = firstDrawbar + place;
            if (TaperRow(drawbar, key) > taper.WireCount())
                continue;
            const WireView wire = taper.Wire(drawbar, key);
            if (!wire.HasTg())
                continue;
            SetBfreeEntry entry;
            entry.Key = firstKey + key;
            entry.Bus = firstBus + place;
            entry.Wheel = wire.Tg();
            entry.NegativeLevel = wire.Level(set) < 0;
            entry.Gain = entry.NegativeLevel ? 0 : wire.Level(set) / kFullTaperLevel;
            entry.Refusal = RefusalOf(entry);
            entries.push_back(entry);
        }
    }
}

}  // namespace

std::vector<SetBfreeEntry> SetBfreeEntries(const TaperTableView& taper, int set, SetBfreeManuals manuals)
{
    std::vector<SetBfreeEntry> entries;
    if (manuals != SetBfreeManuals::Lower)
        AddKeyboard(taper, set, 0, kManualDrawbarCount, kKeysPerDrawbar, kSetBfreeUpperFirstKey,
                    kSetBfreeUpperFirstBus, entries);
    if (manuals != SetBfreeManuals::Upper)
        AddKeyboard(taper, set, 0, kManualDrawbarCount, kKeysPerDrawbar, kSetBfreeLowerFirstKey,
                    kSetBfreeLowerFirstBus, entries);
    AddKeyboard(taper, set, kPedalDrawbar, 1, kSetBfreePedalKeys, kSetBfreePedalFirstKey, kSetBfreePedalBus,
                entries);
    return entries;
}

}  // namespace zr7
