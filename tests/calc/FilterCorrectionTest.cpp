/*
 * Checks how CalcFilterCorrection fills column 2 of the generator table with powers of a step: 1
 * at TGs 48, 60 and 72, then one more factor for each TG downwards, twelve TGs to a run. Each test
 * builds a Designer with a marked column, runs the calculation on its state and compares the
 * resulting texts. The marks show which rows were written, also after an error. The decimal
 * separator outlives a test, so the test that changes it must put the full stop back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/Extended.h"
#include "calc/FilterCorrection.h"
#include "calc/NumberText.h"
#include "core/DesignerError.h"
#include "core/DesignerState.h"

namespace zr7 {
namespace {

using Texts = std::vector<std::string>;

struct Designer {
    DesignerState state;

    explicit Designer(const char* step, bool on = true, int rows = 92)
    {
        state.GeneratorTable.SetRowCount(rows);
        // The mark is a text no run produces, so an untouched row can be told from one that was
        // written as empty.
        for (int tg = 1; tg <= 92; ++tg)
            state.GeneratorTable.SetCell(2, tg, "keep");
        state.EditFilterFac.SetText(step);
        state.CheckBoxFilterCorr.SetChecked(on);
    }
    // Column 2 of the twelve TGs of a run, top first.
    Texts Run(int top) const
    {
        Texts out;
        for (int tg = top; tg > top - 12; --tg)
            out.push_back(state.GeneratorTable.Cell(2, tg));
        return out;
    }
};

TEST(CalcFilterCorrection, ThreeGeometricRuns)
{
    // The texts are rounded to two decimals: 0.9^3 = 0.729 gives ".73". With 0.5 the tenth text is
    // ".00" (0.5^9 = 0.00195), but the next is empty, since 0.5^10 = 0.00098 lies below 0.001. An
    // empty or unreadable step counts as 1.
    const struct {
        const char* step;
        Texts run;
    } cases[] = {
        {"0.9", {"1", ".9", ".81", ".73", ".66", ".59", ".53", ".48", ".43", ".39", ".35", ".31"}},
        {"0.95", {"1", ".95", ".9", ".86", ".81", ".77", ".74", ".7", ".66", ".63", ".6", ".57"}},
        {"1.1", {"1", "1.1", "1.21", "1.33", "1.46", "1.61", "1.77", "1.95", "2.14", "2.36", "2.59", "2.85"}},
        {"0.5", {"1", ".5", ".25", ".13", ".06", ".03", ".02", ".01", ".00", ".00", "", ""}},
        {"0", {"1", "", "", "", "", "", "", "", "", "", "", ""}},
        {"1", Texts(12, "1")},
        {"", Texts(12, "1")},
        {"abc", Texts(12, "1")},
        {"-1", {"1", "-1", "1", "-1", "1", "-1", "1", "-1", "1", "-1", "1", "-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        Designer d(c.step);
        CalcFilterCorrection(d.state);
        EXPECT_EQ(d.Run(48), c.run);
        EXPECT_EQ(d.Run(60), c.run);
        EXPECT_EQ(d.Run(72), c.run);
        // TGs 36 and 73 border the rows 37 to 72 that the three runs cover, so a run one row too
        // long would show here.
        EXPECT_EQ(d.state.GeneratorTable.Cell(2, 36), "keep");
        EXPECT_EQ(d.state.GeneratorTable.Cell(2, 73), "keep");
        EXPECT_EQ(d.state.GeneratorTable.Cell(1, 48), "");
    }
}

TEST(CalcFilterCorrection, SwitchOffLeavesTheColumn)
{
    Designer d("0.9", false);
    CalcFilterCorrection(d.state);
    for (int tg = 1; tg <= 92; ++tg)
        EXPECT_EQ(d.state.GeneratorTable.Cell(2, tg), "keep");
}

TEST(CalcFilterCorrection, CommaSeparator)
{
    // With a full stop in use "0,9" would be unreadable and give a run of ones.
    SetDecimalSeparator(",");
    Designer d("0,9");
    CalcFilterCorrection(d.state);
    const Texts run = d.Run(60);
    SetDecimalSeparator(".");
    EXPECT_EQ(run, (Texts{"1", ",9", ",81", ",73", ",66", ",59", ",53", ",48", ",43", ",39", ",35", ",31"}));
}

TEST(CalcFilterCorrection, ShortTableStillGetsAllRuns)
{
    // The rows past the last row go into the cell store.
    Designer d("0.5", true, 40);
    CalcFilterCorrection(d.state);
    EXPECT_EQ(d.state.GeneratorTable.Cell(2, 72), "1");
    // 0.5^11 is below 0.001, so the written text is empty; an unwritten row would still hold its
    // mark.
    EXPECT_EQ(d.state.GeneratorTable.Cell(2, 61), "");
}

// The fixed text for a run without an error makes a missing exception fail the comparison.
std::string ErrorOf(DesignerState& state)
{
    try {
        CalcFilterCorrection(state);
    } catch (const DesignerError& e) {
        return e.Message();
    }
    return "(no error)";
}

TEST(CalcFilterCorrection, OverflowStopsAndKeepsWrittenRows)
{
    // A step beyond the double range fails before any row is written.
    Designer beyond("1e400");
    EXPECT_EQ(ErrorOf(beyond.state), kFloatOverflow);
    EXPECT_EQ(beyond.Run(48), Texts(12, "keep"));

    // 10^330 leaves the range after row 38: rows 48 to 38 hold their new
    // texts (10^18 and beyond in the general form), row 37 and the other runs
    // keep the old ones.
    Designer growing("1e30");
    EXPECT_EQ(ErrorOf(growing.state), kFloatOverflow);
    EXPECT_EQ(growing.Run(48), (Texts{"1", "1E30", "1E60", "1E90", "1E120", "1E150", "1E180", "1E210",
                                      "1E240", "1E270", "1E300", "keep"}));
    // The run from TG 48 is written first, so its failure leaves the other two untouched.
    EXPECT_EQ(growing.Run(60), Texts(12, "keep"));
    EXPECT_EQ(growing.Run(72), Texts(12, "keep"));
}

}  // namespace
}  // namespace zr7
