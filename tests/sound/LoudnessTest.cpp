#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "calc/TaperTableView.h"
#include "sound/Loudness.h"
#include "sound/SoundTestSupport.h"

namespace zr7::testing {
namespace {

TEST(Loudness, AWeightingMatchesTheStandardsTable)
{
    EXPECT_EQ(AWeightingGain(1000), 1.0);
    // The table of IEC 61672-1, to 0.1 dB, at the exact frequencies behind
    // its nominal ones (31.5 Hz is 10^1.5 Hz).
    const struct {
        int tenthDecades;
        double db;
    } cases[] = {{15, -39.4}, {18, -26.2}, {20, -19.1}, {24, -8.6}, {33, 1.2}, {36, 1.0}, {40, -2.5}};
    for (const auto& c : cases) {
        const double hz = std::pow(10, c.tenthDecades / 10.0);
        EXPECT_NEAR(Decibels(AWeightingGain(hz)), c.db, 0.05) << hz << " Hz";
    }
    EXPECT_NEAR(Decibels(AWeightingGain(100)), -19.143, 0.001);
}

// Hand-computed levels: 10·log10(Σ (amplitude × W)² / 2).
TEST(Loudness, KeyLevelsArePowerSumsOfWeightedSines)
{
    VoiceTable table;
    table.Frequencies[1] = 1000;
    table.Frequencies[2] = 100;
    table.Keys[0] = {1, {1}, {1.0}};
    table.Keys[1] = {2, {1, 2}, {0.5, 0.5}};
    table.Keys[2] = {1, {2}, {0.0}};  // a wire at level 0
    const double w100 = AWeightingGain(100);

    const auto a = LoudnessCurve(table, Weighting::A);
    EXPECT_NEAR(a[0], -3.0103, 1e-4);
    EXPECT_NEAR(a[1], 10 * std::log10((0.25 + 0.25 * w100 * w100) / 2), 1e-12);
    EXPECT_NEAR(a[1], 10 * std::log10(0.125 * (1 + std::pow(10, -19.143 / 10))), 0.001);
    const double silent = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(a[2], silent);
    EXPECT_EQ(a[3], silent);  // no wire at all

    const auto none = LoudnessCurve(table, Weighting::None);
    EXPECT_NEAR(none[0], -3.0103, 1e-4);
    EXPECT_NEAR(none[1], -6.0206, 1e-4);
}

// Two wires of a key on one TG add in phase: twice the amplitude is 6 dB,
// where two TGs of the same amplitude give 3 dB.
TEST(Loudness, WiresOnOneTgAddInPhase)
{
    TaperFixture taper;
    taper.SetWire(2, 10, "37", 255);
    taper.SetWire(3, 10, "37", 255);
    taper.SetWire(2, 11, "37", 255);
    taper.SetWire(3, 11, "49", 255);
    taper.SetWire(2, 12, "37", 255);
    VoiceTable table;
    BuildVoiceTable(TaperTableView(taper.Table()), 0, *RegistrationFromText("888888888"), Tuning::Gear, table);
    const auto levels = LoudnessCurve(table, Weighting::None);
    EXPECT_NEAR(levels[10] - levels[12], 6.0206, 1e-4);
    EXPECT_NEAR(levels[11] - levels[12], 3.0103, 1e-4);
    EXPECT_NEAR(levels[12], -3.0103, 1e-4);
}

}  // namespace
}  // namespace zr7::testing
