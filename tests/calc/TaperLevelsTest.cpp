/*
 * Checks how result columns 3 to 7 of the taper table are computed from the generator table. A
 * wire row names its TG, which is the generator row to read, in column 1 and a divisor in column
 * 2. Columns 3 to 6 become level / divisor x factor x 90, rounded and held between a floor and
 * 255; column 7 is level / 22.5 x factor x 90. Most tests fill a Tables with texts, run
 * CalcTaperLevels and compare the result texts. Later ones cover runs stopped by a fault and
 * wiring kept between runs. The decimal separator outlives a test, so tests that change it set it
 * back.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "calc/Extended.h"
#include "calc/NumberText.h"
#include "calc/TaperLevels.h"
#include "core/CellTable.h"
#include "core/DesignerError.h"
#include "core/DesignerState.h"

namespace zr7 {
namespace {

using Results = std::array<const char*, 5>;  // taper columns 3 to 7

// A full generator table (TG 1 to 91) and a taper table of a few wires.
struct Tables {
    // Row 0 is the head and the row number is the TG number, hence 92 rows for 91 generators. The
    // taper table's 4 rows likewise hold wires 1 to 3, and row 4 is the first one past the end.
    CellTable generators{8, 92, 3, 1};
    CellTable taper{8, 4, 3, 1};

    // Writes the filter factor to column 2 and the levels to columns 3 to 7 of the row tg. The
    // default empty factor acts as 1, so tests that leave it out get unscaled results even with
    // the filter on.
    void SetLevels(int tg, const std::array<const char*, 5>& levels, const char* factor = "")
    {
        generators.SetCell(2, tg, factor);
        for (int i = 0; i < 5; ++i)
            generators.SetCell(3 + i, tg, levels[static_cast<size_t>(i)]);
    }
    void SetWire(int row, const char* tg, const char* divisor)
    {
        taper.SetCell(1, row, tg);
        taper.SetCell(2, row, divisor);
    }
    // Puts a marker into the five result cells, so that a cell the calculation skipped can be told
    // from one it wrote.
    void FillResults(int row, const char* text)
    {
        for (int c = 3; c <= 7; ++c)
            taper.SetCell(c, row, text);
    }
    std::array<std::string, 5> ResultsOf(int row) const
    {
        std::array<std::string, 5> out;
        for (int i = 0; i < 5; ++i)
            out[static_cast<size_t>(i)] = taper.Cell(3 + i, row);
        return out;
    }
};

// The expected texts are C string pointers; as std::string they compare by content with what
// ResultsOf returns, not by address.
std::array<std::string, 5> ToStrings(const Results& results)
{
    std::array<std::string, 5> out;
    for (size_t i = 0; i < 5; ++i)
        out[i] = results[i];
    return out;
}

// One wire's inputs and its five expected results. The levels and the factor are stored at TG 26
// whatever tg says, so a case whose tg reads as another number must not pick them up.
struct WireCase {
    const char* name;
    const char* tg;       // taper column 1
    const char* divisor;  // taper column 2
    std::array<const char*, 5> levels;  // generator columns 3 to 7 of TG 26
    const char* factor;   // generator column 2 of TG 26
    // Passed on as the last argument of CalcTaperLevels. When false, the factor text must have no
    // effect at all: even "1e400", which would overflow when read, raises nothing.
    bool filter;
    // Integer texts for columns 3 to 7. For example, level 2.5 with divisor 1 gives 2.5 x 90 =
    // 225, and 20 in column 7 gives 20 / 22.5 x 90 = 80.
    Results expected;
};

// Every wire reads TG 26 (when its TG text reads as 26).
const WireCase kWireCases[] = {
    // TG numbers: unreadable, zero and negative wires carry no generator.
    {"empty tg", "", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, "", false, {"0", "0", "0", "0", "0"}},
    {"tg 0", "0", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, "", true, {"0", "0", "0", "0", "0"}},
    {"tg -3", "-3", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, ".5", true, {"0", "0", "0", "0", "0"}},
    {"tg abc", "abc", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, "", false, {"0", "0", "0", "0", "0"}},
    {"trailing blank", "26 ", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, "", false, {"0", "0", "0", "0", "0"}},
    {"leading blank", " 26", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, "", false, {"225", "225", "225", "225", "80"}},
    {"hex $", "$1A", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, "", false, {"225", "225", "225", "225", "80"}},
    {"hex 0x", "0x1A", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, "", false, {"225", "225", "225", "225", "80"}},
    {"hex x", "x1A", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, "", false, {"225", "225", "225", "225", "80"}},
    // Divisors below 1 or unreadable act as 1; "Test" ignores the divisor.
    {"divisor empty", "26", "", {"2.5", "2.5", "2.5", "2.5", "20"}, "", false, {"225", "225", "225", "225", "80"}},
    {"divisor abc", "26", "abc", {"2.5", "2.5", "2.5", "2.5", "20"}, "", false, {"225", "225", "225", "225", "80"}},
    {"divisor 0", "26", "0", {"2.5", "2.5", "2.5", "2.5", "20"}, "", false, {"225", "225", "225", "225", "80"}},
    {"divisor 0.5", "26", "0.5", {"2.5", "2.5", "2.5", "2.5", "20"}, "", false, {"225", "225", "225", "225", "80"}},
    {"divisor -4", "26", "-4", {"2.5", "2.5", "2.5", "2.5", "20"}, "", false, {"225", "225", "225", "225", "80"}},
    {"divisor 4", "26", "4", {"10", "10", "10", "10", "20"}, "", false, {"225", "225", "225", "225", "80"}},
    // Ties of exact products go to the even integer.
    {"tie 247.5", "26", "1", {"2.75", "2.75", "2.75", "2.75", "20"}, "", false, {"248", "248", "248", "248", "80"}},
    {"tie 247.5 by 10", "26", "10", {"27.5", "27.5", "27.5", "27.5", "20"}, "", false, {"248", "248", "248", "248", "80"}},
    {"tie 202.5", "26", "1", {"2.25", "2.25", "2.25", "2.25", "20"}, "", false, {"202", "202", "202", "202", "80"}},
    {"tie 112.5", "26", "1", {"1.25", "1.25", "1.25", "1.25", "20"}, "", false, {"112", "112", "112", "112", "80"}},
    {"tie 22.5", "26", "1", {"0.25", "0.25", "0.25", "0.25", "20"}, "", false, {"22", "22", "22", "22", "80"}},
    {"222.3", "26", "5", {"12.35", "12.35", "12.35", "12.35", "20"}, "", false, {"222", "222", "222", "222", "80"}},
    // The quotient is rounded to a double before the product: 0.05 / 1 gives
    // 4.50000000000000025 (not the tie 4.5), and 0.15 gives 13.4999999999999995.
    {"0.05 above the tie", "26", "1", {"0.05", "0.05", "0.05", "0.05", "20"}, "", false, {"5", "5", "5", "5", "80"}},
    {"0.15 below the tie", "26", "1", {"0.15", "0.15", "0.15", "0.15", "20"}, "", false, {"13", "13", "13", "13", "80"}},
    {"0.35 by 1.8", "26", "1.8", {"0.35", "0.35", "0.35", "0.35", "20"}, "", false, {"18", "18", "18", "18", "80"}},
    // Ceiling 255; floors 1 in "1955" and 3 in the other three sets.
    {"ceiling", "26", "1", {"3", "3", "3", "3", "20"}, "", false, {"255", "255", "255", "255", "80"}},
    {"ceiling 1e9", "26", "1", {"1e9", "1e9", "1e9", "1e9", "20"}, "", false, {"255", "255", "255", "255", "80"}},
    {"floors at 0", "26", "1", {"0", "", "-1", "0.01", "20"}, "", false, {"1", "3", "3", "3", "80"}},
    {"floors at 0.9", "26", "1", {"0.01", "0.01", "0.01", "0.01", "20"}, "", false, {"1", "3", "3", "3", "80"}},
    {"floors at 1.8", "26", "1", {"0.02", "0.02", "0.02", "0.02", "20"}, "", false, {"2", "3", "3", "3", "80"}},
    {"each column its level", "26", "1", {"1", "2", "0.5", "0.04", "10"}, "", false, {"90", "180", "45", "4", "40"}},
    // "Test": level / 22.5 x 90, no floor and no ceiling.
    {"test 100", "26", "7", {"1", "1", "1", "1", "100"}, "", false, {"13", "13", "13", "13", "400"}},
    {"test -10", "26", "1", {"1", "1", "1", "1", "-10"}, "", false, {"90", "90", "90", "90", "-40"}},
    {"test empty", "26", "1", {"1", "1", "1", "1", ""}, "", false, {"90", "90", "90", "90", "0"}},
    {"test beyond int32", "26", "1", {"1", "1", "1", "1", "1e9"}, "", false, {"90", "90", "90", "90", "2147483647"}},
    {"test below int32", "26", "1", {"1", "1", "1", "1", "-1e9"}, "", false, {"90", "90", "90", "90", "-2147483648"}},
    // Filter factors, only while the switch is on.
    {"factor .95", "26", "1", {"1", "1", "1", "1", "20"}, ".95", true, {"85", "85", "85", "85", "76"}},
    {"factor 0.9", "26", "1", {"1", "1", "1", "1", "20"}, "0.9", true, {"81", "81", "81", "81", "72"}},
    {"factor .9 above the tie", "26", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, ".9", true, {"203", "203", "203", "203", "72"}},
    {"factor empty", "26", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, "", true, {"225", "225", "225", "225", "80"}},
    {"factor unreadable", "26", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, "x", true, {"225", "225", "225", "225", "80"}},
    {"factor .00", "26", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, ".00", true, {"1", "3", "3", "3", "0"}},
    {"factor ignored when off", "26", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, ".5", false, {"225", "225", "225", "225", "80"}},
    {"factor 1e400 ignored when off", "26", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, "1e400", false, {"225", "225", "225", "225", "80"}},
    // Levels written with another separator read as 0.
    {"comma level", "26", "1", {"2,5", "2,5", "2,5", "2,5", "2,5"}, "", false, {"1", "3", "3", "3", "0"}},
    // A TG past the generator table whose cells were never written.
    {"tg past the table", "500", "1", {"2.5", "2.5", "2.5", "2.5", "20"}, "", false, {"1", "3", "3", "3", "0"}},
};

// Runs each case on its own tables, so that no text or result of one case can reach the next.
TEST(CalcTaperLevels, WireResults)
{
    for (const auto& c : kWireCases) {
        SCOPED_TRACE(c.name);
        Tables t;
        t.SetLevels(26, c.levels, c.factor);
        t.SetWire(1, c.tg, c.divisor);
        // With "old" in place beforehand, the "0" results of wires without a generator prove that
        // zeros are written and the cells are not just left alone.
        t.FillResults(1, "old");
        CalcTaperLevels(t.generators, t.taper, c.filter);
        EXPECT_EQ(t.ResultsOf(1), ToStrings(c.expected));
    }
}

TEST(CalcTaperLevels, CommaSeparatorReadsCommaTexts)
{
    // From here on the comma is the decimal mark for levels, factor and divisor alike, so the one
    // level written with a point becomes the unreadable one.
    SetDecimalSeparator(",");
    Tables t;
    t.SetLevels(26, {"2,75", "2.75", "0,25", "12,35", "20"}, ",9");
    t.SetWire(1, "26", "1,5");
    CalcTaperLevels(t.generators, t.taper, true);
    // Set back before the comparison, since the separator is not part of the tables and would
    // otherwise carry over into the tests that follow.
    SetDecimalSeparator(".");
    // 2.75 / 1.5 and 0.9 are not exact in binary: 148.4999999999999977 and
    // 13.49999999999999958; "2.75" is unreadable (level 0, floor 3) and
    // 12.35 / 1.5 x 0.9 x 90 = 666.9 hits the ceiling.
    EXPECT_EQ(t.ResultsOf(1), ToStrings({"148", "3", "13", "255", "72"}));
}

TEST(CalcTaperLevels, WiresPastTheGeneratorTableReadTheCellStore)
{
    Tables t;
    // Leaves rows 0 to 39, so TG 39 is the last row inside the table and TG 60 lies beyond it.
    // Both must be read the same way, by cell and without a check against the row count.
    t.generators.SetRowCount(40);
    // Text left in the store past the last row (an earlier, longer table or
    // the filter correction) still counts.
    t.SetLevels(60, {"1", "1", "1", "1", "20"}, ".5");
    t.SetWire(1, "60", "1");
    t.SetWire(2, "39", "1");
    t.SetLevels(39, {"2", "2", "2", "2", "20"}, "");
    CalcTaperLevels(t.generators, t.taper, true);
    // The factor .5 of TG 60 applies too: 1 x 0.5 x 90 = 45, and 20 / 22.5 x 0.5 x 90 = 40.
    EXPECT_EQ(t.ResultsOf(1), ToStrings({"45", "45", "45", "45", "40"}));
    EXPECT_EQ(t.ResultsOf(2), ToStrings({"180", "180", "180", "180", "80"}));
}

// The calculation may touch columns 3 to 7 of the rows from 1 up to the row count and nothing
// else: not the head, not the wiring columns, not rows stored past the end.
TEST(CalcTaperLevels, WritesOnlyResultColumnsOfDataRows)
{
    Tables t;
    for (int c = 0; c < 8; ++c)
        t.taper.SetCell(c, 0, "head" + std::to_string(c));
    t.SetLevels(1, {"1", "1", "1", "1", "20"});
    t.SetLevels(2, {"2", "2", "2", "2", "20"});
    t.SetWire(1, "1", "1");
    t.SetWire(2, "2", "1");
    t.SetWire(3, "1", "2");
    // Its TG and divisor are valid, so if the row were processed by mistake its "kept" cells would
    // turn into 180 and 80.
    t.SetWire(4, "2", "1");  // past the row count: not a wire
    t.FillResults(4, "kept");
    CalcTaperLevels(t.generators, t.taper, false);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(t.taper.Cell(c, 0), "head" + std::to_string(c));
    EXPECT_EQ(t.taper.Cell(1, 1), "1");
    EXPECT_EQ(t.taper.Cell(2, 1), "1");
    EXPECT_EQ(t.ResultsOf(1), ToStrings({"90", "90", "90", "90", "80"}));
    EXPECT_EQ(t.ResultsOf(2), ToStrings({"180", "180", "180", "180", "80"}));
    // Divisor 2 halves the first four columns to 45 but leaves column 7 at 80, as that column
    // always divides by 22.5.
    EXPECT_EQ(t.ResultsOf(3), ToStrings({"45", "45", "45", "45", "80"}));
    EXPECT_EQ(t.ResultsOf(4), ToStrings({"kept", "kept", "kept", "kept", "kept"}));

    // A header-only table is left as it is.
    CellTable headerOnly{8, 1, 3, 0};
    // The head cell holds a readable TG number on purpose: a loop that started at row 0 would take
    // it for a wire and overwrite the "x" in column 3.
    headerOnly.SetCell(1, 0, "5");
    headerOnly.SetCell(3, 0, "x");
    CalcTaperLevels(t.generators, headerOnly, false);
    EXPECT_EQ(headerOnly.Cell(3, 0), "x");
}

// A fault planted in wire 2, between two good wires. Wire 1 must come out complete and wire 3 must
// stay untouched.
struct FaultCase {
    const char* name;
    std::array<const char*, 5> levels;  // of TG 2, read by wire 2
    const char* factor;
    const char* divisor;  // of wire 2
    const char* error;
    // Shows how far the run got. The divisor and the factor are read before the first result is
    // written, so a fault there leaves five "old" cells; a level is read only when its column's
    // turn comes, so the columns before it are already filled.
    Results wire2;  // what wire 2 holds afterwards
};

// Two kinds of fault are told apart. A text such as "1e400" is too large for a double and gives
// kFloatOverflow. "1e20" is readable, but 1e20 x 90 = 9e21 does not fit into 64 bits and gives
// kFloatInvalid. A product that fits into 64 bits is clamped instead, as the ceiling and int32
// cases above show.
TEST(CalcTaperLevels, FaultsStopAtTheFailingStepAndKeepWhatWasWritten)
{
    const FaultCase cases[] = {
        {"level overflow in 1961", {"1", "1e400", "1", "1", "20"}, "", "1", kFloatOverflow,
         {"90", "old", "old", "old", "old"}},
        {"test level overflow", {"1", "1", "1", "1", "1e400"}, "", "1", kFloatOverflow,
         {"90", "90", "90", "90", "old"}},
        {"divisor overflow", {"1", "1", "1", "1", "20"}, "", "1e400", kFloatOverflow,
         {"old", "old", "old", "old", "old"}},
        {"factor overflow", {"1", "1", "1", "1", "20"}, "1e400", "1", kFloatOverflow,
         {"old", "old", "old", "old", "old"}},
        {"product beyond int64 in 1972", {"1", "1", "1e20", "1", "20"}, "", "1", kFloatInvalid,
         {"90", "90", "old", "old", "old"}},
        {"test product beyond int64", {"1", "1", "1", "1", "1e20"}, "", "1", kFloatInvalid,
         {"90", "90", "90", "90", "old"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tables t;
        t.SetLevels(1, {"1", "1", "1", "1", "20"});
        t.SetLevels(2, c.levels, c.factor);
        t.SetWire(1, "1", "1");
        t.SetWire(2, "2", c.divisor);
        t.SetWire(3, "1", "1");
        for (int r = 1; r <= 3; ++r)
            t.FillResults(r, "old");
        // Stays in place if nothing is thrown, so the failed comparison then says so in plain
        // words.
        std::string error = "(no error)";
        try {
            // The filter must be on here, otherwise the factor "1e400" would never be read and its
            // case would not fault.
            CalcTaperLevels(t.generators, t.taper, true);
        } catch (const DesignerError& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(t.ResultsOf(1), ToStrings({"90", "90", "90", "90", "80"}));
        EXPECT_EQ(t.ResultsOf(2), ToStrings(c.wire2));
        EXPECT_EQ(t.ResultsOf(3), ToStrings({"old", "old", "old", "old", "old"}));
    }
}

// Runs the overload that takes its tables and the filter switch from the state. The same wire is
// computed twice, and only the check box changes in between.
TEST(CalcTaperLevels, StateOverloadUsesTheFilterSwitch)
{
    DesignerState state;
    state.GeneratorTable.SetRowCount(92);
    state.TaperTable.SetRowCount(2);
    state.GeneratorTable.SetCell(2, 10, ".5");
    for (int c = 3; c <= 7; ++c)
        state.GeneratorTable.SetCell(c, 10, "2");
    state.TaperTable.SetCell(1, 1, "10");
    state.TaperTable.SetCell(2, 1, "1");
    CalcTaperLevels(state);
    // The box starts unchecked, so the factor .5 is ignored: 2 x 90 = 180, and 2 / 22.5 x 90 = 8
    // in column 7. Once it is checked both halve, to 90 and 4.
    EXPECT_EQ(state.TaperTable.Cell(3, 1), "180");
    EXPECT_EQ(state.TaperTable.Cell(7, 1), "8");
    state.CheckBoxFilterCorr.SetChecked(true);
    CalcTaperLevels(state);
    EXPECT_EQ(state.TaperTable.Cell(3, 1), "90");
    EXPECT_EQ(state.TaperTable.Cell(7, 1), "4");
}

// The wiring is read once and kept while it stays as it is: each change of
// its texts, of the decimal separator or of the row count, and another table,
// must be seen by the next run.
TEST(CalcTaperLevels, ReadsTheWiringAgainWhenItChanges)
{
    Tables t;
    t.SetLevels(1, {"1", "1", "1", "1", "20"});
    t.SetLevels(2, {"2", "2", "2", "2", "20"});
    t.SetWire(1, "1", "1");
    t.SetWire(2, "1", "1");
    t.SetWire(3, "1", "2,5");
    t.SetWire(4, "2", "1");  // past the row count
    CalcTaperLevels(t.generators, t.taper, false);
    EXPECT_EQ(t.ResultsOf(3), ToStrings({"90", "90", "90", "90", "80"})) << "2,5 unreadable: divisor 1";

    // Changes a single divisor text after a run has already read the wiring. Wire 1 has the same
    // TG and had the same divisor, so it must keep 90 while wire 2 drops to 45.
    t.taper.SetCell(2, 2, "2");
    CalcTaperLevels(t.generators, t.taper, false);
    EXPECT_EQ(t.ResultsOf(1), ToStrings({"90", "90", "90", "90", "80"}));
    EXPECT_EQ(t.ResultsOf(2), ToStrings({"45", "45", "45", "45", "80"}));

    // Changed before the other table is run, so the next run on t has to notice both the new TG
    // and the switch back from another table.
    t.taper.SetCell(1, 1, "2");
    Tables other;  // another table in between
    other.SetLevels(1, {"1", "1", "1", "1", "20"});
    other.SetWire(1, "1", "3");
    CalcTaperLevels(other.generators, other.taper, false);
    // Wire 1 of the other table has divisor 3, hence 90 / 3 = 30; a result taken from the wiring
    // of t would differ.
    EXPECT_EQ(other.ResultsOf(1), ToStrings({"30", "30", "30", "30", "80"}));
    CalcTaperLevels(t.generators, t.taper, false);
    EXPECT_EQ(t.ResultsOf(1), ToStrings({"180", "180", "180", "180", "80"}));

    // No cell changes here, only the meaning of the text "2,5": it was unreadable and acted as 1,
    // now it divides, 90 / 2.5 = 36. The level texts have no decimal mark and read the same either
    // way.
    SetDecimalSeparator(",");
    CalcTaperLevels(t.generators, t.taper, false);
    SetDecimalSeparator(".");
    EXPECT_EQ(t.ResultsOf(3), ToStrings({"36", "36", "36", "36", "80"})) << "2,5 read as 2.5";

    // Row 4 was written at the start but lay past the end; with five rows it becomes wire 4
    // without any change to its texts. Wire 3 is back at 90 because the point is the separator
    // again.
    t.taper.SetRowCount(5);
    CalcTaperLevels(t.generators, t.taper, false);
    EXPECT_EQ(t.ResultsOf(3), ToStrings({"90", "90", "90", "90", "80"}));
    EXPECT_EQ(t.ResultsOf(4), ToStrings({"180", "180", "180", "180", "80"}));
}

// Wires on the same TG and divisor share their results; a fault among them
// still stops every run at the first such wire, after the same cells.
TEST(CalcTaperLevels, SharedResultsFaultAtTheFirstWireOfEveryRun)
{
    Tables t;
    t.taper.SetRowCount(5);
    t.SetLevels(1, {"1", "1", "1", "1", "20"});
    // The bad level sits in column 5, so columns 3 and 4 of the first wire on this TG are written
    // before the run stops.
    t.SetLevels(2, {"1", "1", "1e400", "1", "20"});
    t.SetWire(1, "1", "1");
    t.SetWire(2, "2", "1");
    t.SetWire(3, "1", "1");
    t.SetWire(4, "2", "1");
    // The second run has unchanged inputs, so whatever was kept from the first must not hide the
    // fault or let the run get further.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        for (int r = 1; r <= 4; ++r)
            t.FillResults(r, "old");
        std::string error;
        try {
            CalcTaperLevels(t.generators, t.taper, false);
        } catch (const DesignerError& e) {
            error = e.Message();
        }
        EXPECT_EQ(error, kFloatOverflow);
        EXPECT_EQ(t.ResultsOf(1), ToStrings({"90", "90", "90", "90", "80"}));
        EXPECT_EQ(t.ResultsOf(2), ToStrings({"90", "90", "old", "old", "old"}));
        // Wire 3 has the same TG and divisor as wire 1, whose results are known by then, but it
        // comes after the failing wire and so must not be filled in from them.
        EXPECT_EQ(t.ResultsOf(3), ToStrings({"old", "old", "old", "old", "old"}));
    }
}

}  // namespace
}  // namespace zr7
