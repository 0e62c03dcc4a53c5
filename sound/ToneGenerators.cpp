#include "sound/ToneGenerators.h"

#include <array>
#include <cmath>

namespace zr7 {

namespace {

constexpr double kShaftRevolutionsPerSecond = 20;

// Driving and driven teeth of the gear pair of each note, C to B.
struct GearPair {
    int Driving;
    int Driven;
};
constexpr std::array<GearPair, 12> kGears = {{
    {85, 104}, {71, 82}, {67, 73}, {105, 108}, {103, 100}, {84, 77},
    {74, 64}, {98, 80}, {96, 74}, {88, 64}, {67, 46}, {108, 70},
}};

// TGs 1 to 84 are seven octaves of twelve wheels, with 2 teeth in the lowest
// and twice as many in each octave above; TGs 85 to 91 have 192 teeth and
// run on the gears of F to B.
constexpr int kOctaveTgs = 84;
constexpr int kTopTeeth = 192;
constexpr int kTopFirstGear = 5;  // F

constexpr int kEqualReferenceTg = 46;
constexpr double kEqualReferenceHz = 440;

double GearFrequency(int tg)
{
    int gear = 0;
    int teeth = 0;
    if (tg <= kOctaveTgs) {
        gear = (tg - 1) % 12;
        teeth = 2 << ((tg - 1) / 12);
    } else {
        gear = kTopFirstGear + (tg - kOctaveTgs - 1);
        teeth = kTopTeeth;
    }
    const GearPair& pair = kGears[static_cast<size_t>(gear)];
    return kShaftRevolutionsPerSecond * pair.Driving / pair.Driven * teeth;
}

}  // namespace

double TgFrequency(int tg, Tuning tuning)
{
    if (tg < 1 || tg > kTgCount)
        return 0;
    if (tuning == Tuning::Equal)
        return kEqualReferenceHz * std::exp2((tg - kEqualReferenceTg) / 12.0);
    return GearFrequency(tg);
}

}  // namespace zr7
