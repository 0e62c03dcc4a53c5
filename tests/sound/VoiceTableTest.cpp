#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "calc/TaperTableView.h"
#include "sound/SoundTestSupport.h"
#include "sound/VoiceTable.h"

namespace zr7::testing {
namespace {

// A key's amplitudes by TG.
std::map<int, double> AmplitudesOf(const KeyVoice& voice)
{
    std::map<int, double> amplitudes;
    for (int i = 0; i < voice.TgCount; ++i)
        amplitudes[voice.Tgs[static_cast<size_t>(i)]] = voice.Amplitudes[static_cast<size_t>(i)];
    EXPECT_EQ(amplitudes.size(), static_cast<size_t>(voice.TgCount)) << "each TG once";
    return amplitudes;
}

VoiceTable Build(const CellTable& taper, int set, const char* registration, Tuning tuning = Tuning::Gear,
                 DrawbarLaw law = DrawbarLaw::Organ)
{
    VoiceTable table;
    BuildVoiceTable(TaperTableView(taper), set, *RegistrationFromText(registration), tuning, table, law);
    return table;
}

// Each drawbar's wire of the key gives the TG of its row at the set's level
// times the drawbar's gain; wires on one TG add up; wires without a TG and
// drawbars pushed in are silent.
TEST(VoiceTable, KeysSumTheirDrawbarsWiresByTg)
{
    TaperFixture taper;
    const int key = 30;
    taper.SetWire(0, key, "18", 255);
    taper.SetWire(1, key, "37", 200);
    taper.SetWire(2, key, "30", 120);
    taper.SetWire(3, key, "42", 60);   // 4' and 2' both on TG 42
    taper.SetWire(5, key, "42", 30);
    taper.SetWire(4, key, "abc", 90);  // unreadable TG
    taper.SetWire(6, key, "0", 90);
    taper.SetWire(7, key, "92", 90);   // no such TG
    taper.SetWire(8, key, "66", 255);  // drawbar pushed in below
    taper.SetWire(2, key, "30", 77, 1);  // another set's level

    const VoiceTable table = Build(taper.Table(), 0, "876548880");
    const double g7 = DrawbarGain(7);
    const double g6 = DrawbarGain(6);
    const double g5 = DrawbarGain(5);
    const std::map<int, double> expected = {
        {18, 1.0}, {37, g7 * 200 / 255}, {30, g6 * 120 / 255}, {42, g5 * 60 / 255 + 1.0 * 30 / 255}};
    const std::map<int, double> found = AmplitudesOf(table.Keys[key]);
    ASSERT_EQ(found.size(), expected.size());
    for (const auto& [tg, amplitude] : expected)
        EXPECT_DOUBLE_EQ(found.at(tg), amplitude) << "TG " << tg;

    EXPECT_DOUBLE_EQ(AmplitudesOf(Build(taper.Table(), 1, "888888888").Keys[key]).at(30), 77.0 / 255);
    EXPECT_EQ(Build(taper.Table(), 0, "000000000").Keys[key].TgCount, 0);
    for (int other = 0; other < kKeyCount; ++other) {
        if (other != key) {
            EXPECT_EQ(table.Keys[static_cast<size_t>(other)].TgCount, 0) << other;
        }
    }
    EXPECT_EQ(table.Frequencies[46], TgFrequency(46, Tuning::Gear));
    EXPECT_EQ(Build(taper.Table(), 0, "888888888", Tuning::Equal).Frequencies[46], 440.0);
}

// The organ's law takes 3 dB a step off; setBfree's is linear in amplitude,
// so that position 4 gives half the gain of 8. Position 0 is off under both.
TEST(VoiceTable, TheDrawbarLawGivesEachPositionItsGain)
{
    TaperFixture taper;
    for (int drawbar = 0; drawbar < kManualDrawbarCount; ++drawbar)
        taper.SetWire(drawbar, 12, std::to_string(30 + drawbar), 255);
    const char* registration = "876543210";
    const std::map<int, double> organ = AmplitudesOf(Build(taper.Table(), 0, registration).Keys[12]);
    const std::map<int, double> linear =
        AmplitudesOf(Build(taper.Table(), 0, registration, Tuning::Gear, DrawbarLaw::Linear).Keys[12]);
    ASSERT_EQ(organ.size(), 8u);
    ASSERT_EQ(linear.size(), 8u);
    for (int drawbar = 0; drawbar < 8; ++drawbar) {
        SCOPED_TRACE(drawbar);
        const int position = 8 - drawbar;
        EXPECT_NEAR(20 * std::log10(organ.at(30 + drawbar)), -3.0 * drawbar, 1e-9);
        EXPECT_DOUBLE_EQ(linear.at(30 + drawbar), position / 8.0);
    }
    EXPECT_EQ(DrawbarLawFromText("linear"), DrawbarLaw::Linear);
    EXPECT_EQ(DrawbarLawText(DrawbarLaw::Organ), "organ");
    EXPECT_EQ(DrawbarLawFromText("Linear"), std::nullopt);
}

// The pedal's drawbar is no part of a key's voice, and a table that ends
// early leaves the keys beyond its end silent.
TEST(VoiceTable, PedalAndRowsBeyondTheTableAreSilent)
{
    CellTable taper(kTaperColumns, TaperRow(kPedalDrawbar, kKeysPerDrawbar), 1, 1);
    for (int drawbar = 0; drawbar < kDrawbarCount; ++drawbar) {
        taper.SetCell(kTgColumn, TaperRow(drawbar, 5), std::to_string(20 + drawbar));
        taper.SetCell(SetColumn(0), TaperRow(drawbar, 5), "255");
    }
    EXPECT_EQ(Build(taper, 0, "888888888").Keys[5].TgCount, kManualDrawbarCount);

    // Cells below the last row still hold their texts in the store, but the
    // table ends at drawbar 2's key 5.
    taper.SetRowCount(TaperRow(2, 5) + 1);
    const std::map<int, double> found = AmplitudesOf(Build(taper, 0, "888888888").Keys[5]);
    EXPECT_EQ(found, (std::map<int, double>{{20, 1.0}, {21, 1.0}, {22, 1.0}}));
}

}  // namespace
}  // namespace zr7::testing
