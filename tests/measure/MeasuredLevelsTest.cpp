// What a measurement gives besides the curve: generator levels for a set
// that give the measured taper back through the wiring, and a taper
// calibrated by one TG's given level; and how it runs for the window,
// telling its progress and stopping when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "calc/GeneratorTableView.h"
#include "calc/TaperLevels.h"
#include "core/DesignerError.h"
#include "files/CommaText.h"
#include "measure/MeasureTestSupport.h"

namespace zr7::testing {
namespace {

class MeasuredLevels : public SampleRecordings {
protected:
    // The folder's generator file with the filter factor of some TGs set,
    // and the filter correction switched on in its settings.
    void UseFilterFactors(int firstTg, int lastTg, const std::string& factor)
    {
        std::vector<std::string> lines = Lines(ReadBytes(folder / "GeneratorLevels.csv"));
        std::string text;
        for (size_t row = 0; row < lines.size(); ++row) {
            std::vector<std::string> fields = SplitFields(lines[row].substr(0, lines[row].find('\r')));
            if (static_cast<int>(row) >= firstTg && static_cast<int>(row) <= lastTg)
                fields[kFilterFactorColumn] = factor;
            text += CommaText(fields) + "\r\n";
        }
        WriteBytes(folder / "GeneratorLevels.csv", text);
        std::string settings = ReadBytes(folder / "ZR75_tapering.ini");
        const std::string off = "\"CheckBoxFilterCorr\",\"0\",";
        settings.replace(settings.find(off), off.size(), "\"CheckBoxFilterCorr\",\"1\",");
        WriteBytes(folder / "ZR75_tapering.ini", settings);
        Load();
        ASSERT_TRUE(State().CheckBoxFilterCorr.Checked());
    }
};

// The measured levels, taken into the set and the taper calculated from
// them, give every measured wire its taper level within 1; TGs that the
// recording does not sound keep their level.
TEST_F(MeasuredLevels, GeneratorLevelsGiveTheMeasuredTaperBack)
{
    struct Case {
        const char* Name;
        int Set;
        const char* SetName;
        int FilterFrom, FilterTo;
    };
    const std::vector<Case> cases = {
        {"the 1961 set", kSet1961, "1961", 0, -1},
        {"the Test set, which divides by 22.5", kTestSet, "test", 0, -1},
        {"filter factors of 0.9 for TGs 30 to 40, 1972 set", kSet1972, "1972", 30, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.FilterTo >= c.FilterFrom)
            UseFilterFactors(c.FilterFrom, c.FilterTo, "0.9");
        const std::string path = Render("run.flac", {"--set", c.SetName, "--drawbars", "888888888"});
        MeasureSetup setup = Drawbars("888888888");
        setup.Set = c.Set;
        const Measurement measurement = Measure(path, setup);
        const std::vector<std::optional<double>> levels = MeasuredGeneratorLevels(measurement, c.Set);

        const GeneratorTableView generators(State().GeneratorTable);
        std::map<int, std::string> before;
        for (int tg = 1; tg <= kTgCount; ++tg)
            before[tg] = generators.SetLevelText(tg, c.Set);
        std::map<int, int> rendered;
        for (const MeasuredWire& wire : measurement.Wires)
            rendered[wire.Wire] = TaperTableView(State().TaperTable).WireInRow(wire.Wire + 1).Level(c.Set);

        TakeIntoSet(State().GeneratorTable, levels, c.Set);
        CalcTaperLevels(State());
        const TaperTableView taper(State().TaperTable);
        for (const MeasuredWire& wire : measurement.Wires) {
            SCOPED_TRACE("wire " + std::to_string(wire.Wire));
            EXPECT_NEAR(taper.WireInRow(wire.Wire + 1).Level(c.Set), rendered[wire.Wire], 1);
        }
        // The 16' drawbar's lowest octave is wired to TGs 13 to 24.
        for (int tg = 1; tg <= 12; ++tg) {
            SCOPED_TRACE("TG " + std::to_string(tg));
            EXPECT_FALSE(levels[static_cast<size_t>(tg)].has_value());
            EXPECT_EQ(generators.SetLevelText(tg, c.Set), before[tg]);
        }
        for (int tg = 13; tg <= kTgCount; ++tg)
            EXPECT_TRUE(levels[static_cast<size_t>(tg)].has_value()) << "TG " << tg;
        Load();
    }
}

// Calibrated by the level of one TG, the taper comes out as that level
// gives it through each wire's divisor; a TG the recording does not sound
// cannot calibrate it.
TEST_F(MeasuredLevels, AReferenceTgCalibratesTheTaper)
{
    const std::string path = Render("run.flac");
    const GeneratorTableView generators(State().GeneratorTable);
    MeasureSetup setup;
    setup.Reference = MeasureSetup::TgLevel{37, static_cast<double>(generators.SetLevel(37, kSet1955))};
    const Measurement byReference = Measure(path, setup);
    for (const MeasuredWire& wire : byReference.Wires) {
        SCOPED_TRACE("wire " + std::to_string(wire.Wire));
        // The set's taper levels are rounded, each by up to 0.5; the
        // reference's level is not.
        const double rounding = 0.5 * static_cast<double>(std::max<size_t>(1, wire.SharedWith.size()));
        EXPECT_NEAR(wire.Taper, wire.DesignedTaper, rounding + 0.05);
        if (wire.Tg == 37 && wire.SharedWith.empty()) {
            EXPECT_NEAR(wire.Taper,
                        TaperForLevel(generators.SetLevel(37, kSet1955), wire.Divisors[0], 1, kSet1955), 0.55);
        }
    }
    // Twice the level, twice the taper.
    setup.Reference->Millivolts *= 2;
    const Measurement twice = Measure(path, setup);
    ASSERT_EQ(twice.Wires.size(), byReference.Wires.size());
    for (size_t i = 0; i < twice.Wires.size(); ++i)
        EXPECT_NEAR(twice.Wires[i].Taper, 2 * byReference.Wires[i].Taper, 1e-9 * twice.Wires[i].Taper);

    setup.Reference = MeasureSetup::TgLevel{5, 8.0};
    try {
        Measure(path, setup);
        ADD_FAILURE() << "measured";
    } catch (const DesignerError& error) {
        EXPECT_EQ(error.Message(), "TG 5 of the reference does not sound in the recording");
    }
}

// The progress rises to 1; a cancel asked for stops the measurement.
TEST_F(MeasuredLevels, AMeasurementTellsItsProgressAndStopsWhenAsked)
{
    const DecodedSound sound = DecodeSoundFile(Render("run.flac"), RecordingLimits());
    std::vector<double> told;
    std::atomic<bool> cancel{false};
    MeasureControl control;
    control.Progress = [&told](double done) { told.push_back(done); };
    control.Cancel = &cancel;
    MeasureRecording(sound, State().GeneratorTable, State().TaperTable, false, MeasureSetup{}, control);
    ASSERT_FALSE(told.empty());
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GT(told.front(), 0);
    EXPECT_DOUBLE_EQ(told.back(), 1);

    for (const double at : {0.3, 0.9}) {
        SCOPED_TRACE(at);
        size_t after = 0;
        control.Progress = [&](double done) {
            if (cancel)
                ++after;
            if (done >= at)
                cancel = true;
        };
        cancel = false;
        EXPECT_THROW(
            MeasureRecording(sound, State().GeneratorTable, State().TaperTable, false, MeasureSetup{}, control),
            MeasureCancelled);
        EXPECT_EQ(after, 0u);
    }
}

// A clipped recording is told, with how much of it is clipped.
TEST_F(MeasuredLevels, AClippedRecordingIsTold)
{
    const std::string loud = folder / "loud.flac";
    Sox({Render("run.flac"), loud, "gain", "20"});
    const Measurement measurement = Measure(loud);
    ASSERT_FALSE(measurement.Findings.empty());
    EXPECT_EQ(measurement.Findings[0].rfind("the recording is clipped: ", 0), 0u) << measurement.Findings[0];
    EXPECT_NE(measurement.Findings[0].find(" frames stay at full scale, and its loudest keys measure too soft"),
              std::string::npos);
}

}  // namespace
}  // namespace zr7::testing
