// The undo history's bound on memory: beyond it the oldest steps go, and
// what is kept still undoes and redoes exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "application/EditHistory.h"
#include "core/DesignerState.h"

namespace zr7 {
namespace {

class HistoryMemory : public ::testing::Test {
protected:
    HistoryMemory()
    {
        CellTable& table = state.GeneratorTable;
        table.SetRowCount(2001);
        table.SetCell(3, 0, "1955");
        for (int row = 1; row < table.RowCount(); ++row)
            for (int col = 0; col < table.ColCount(); ++col)
                table.SetCell(col, row, "level " + std::to_string(row * 10 + col) + " of a long text");
        tableBytes = MemoryBytes(table.Contents());
    }

    // A cell edit as the grid reports it: one step of a manual change.
    void Edit(EditHistory& history, int n)
    {
        history.BeginCellEdit();
        state.GeneratorTable.SetCell(3, 1 + n % 100, "edit " + std::to_string(n));
        history.EndCellEdit();
        tables.push_back(state.GeneratorTable.Contents());
    }

    bool Shows(size_t step) const { return SameContents(state.GeneratorTable.Contents(), tables[step]); }

    DesignerState state;
    size_t tableBytes = 0;
    std::vector<TableContents> tables{state.GeneratorTable.Contents()};  // the table after each step
};

TEST_F(HistoryMemory, TheOldestStepsGoOnceTheStepsHoldMoreThanTheLimit)
{
    // Each step holds one table beyond the one it started from: room for
    // the tables of two steps, not three.
    const size_t limit = tableBytes * 7 / 2;
    int refreshes = 0;
    EditHistory history(state, [&] { ++refreshes; }, limit);
    for (int n = 1; n <= 6; ++n) {
        Edit(history, n);
        EXPECT_LE(history.HeldBytes(), limit) << "after step " << n;
    }
    EXPECT_EQ(history.StepCount(), 2u);
    EXPECT_GT(history.HeldBytes(), 2 * tableBytes);

    EXPECT_EQ(history.Step(true), "edit of TG 7, 1955");
    EXPECT_TRUE(Shows(5));
    EXPECT_EQ(history.Step(true), "edit of TG 6, 1955");
    EXPECT_TRUE(Shows(4));
    EXPECT_EQ(history.Step(true), "");
    EXPECT_TRUE(Shows(4));
    EXPECT_EQ(refreshes, 2);
    EXPECT_TRUE(history.Changed());
    history.Step(false);
    history.Step(false);
    EXPECT_TRUE(Shows(6));
}

// The newest step stays, however large; a save that was dropped with the
// oldest steps can no longer be reached, so the table stays changed.
TEST_F(HistoryMemory, TheNewestStepStaysAndADroppedSaveIsNoLongerReached)
{
    EditHistory history(state, nullptr, tableBytes / 2);
    Edit(history, 1);
    history.MarkSaved();
    EXPECT_FALSE(history.Changed());
    Edit(history, 2);
    Edit(history, 3);
    EXPECT_EQ(history.StepCount(), 1u);
    EXPECT_TRUE(history.Changed());
    history.Step(true);
    EXPECT_TRUE(Shows(2));
    EXPECT_TRUE(history.Changed()) << "the saved table was that of step 1";
}

}  // namespace
}  // namespace zr7
