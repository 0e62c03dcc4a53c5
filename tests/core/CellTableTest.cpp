/*
 * Exercises a CellTable through program writes, user actions and contents snapshots, checking both
 * the state it ends in and the exact order of the notifications on the way there. A Recorder
 * hooked to the table's callbacks turns selects, clicks and edits into lines of text in one list,
 * and ErrorOf turns a thrown DesignerError into its message, so a test compares plain values.
 * Cells are addressed column first, then row, and the constructor takes columns, rows, fixed
 * columns and fixed rows in that order. Steps taken before Attach leave no events, which is why
 * setup comes first in the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/CellTable.h"
#include "core/DesignerError.h"

namespace zr7 {
namespace {

// These texts are compared as whole strings, so the table's messages must match them byte for
// byte, umlauts included.
const std::string kOutOfRange = "Gitterindex außerhalb des zulässigen Bereichs";
const std::string kFixedRows = "Die Anzahl fester Zeilen muss kleiner sein als die Zeilenanzahl";
const std::string kFixedCols = "Die Anzahl fester Spalten muss kleiner sein als die Spaltenanzahl";

// Records the notifications of a table in order, as "select c,r" and "click".
struct Recorder {
    std::vector<std::string> events;
    // Answer given to each select question; false makes the table give up the move.
    bool allow = true;

    // The handlers capture this, so the Recorder must stay at its address for as long as the table
    // may still notify.
    void Attach(CellTable& table)
    {
        table.OnSelectCell = [this](int c, int r, bool& ok) {
            events.push_back("select " + std::to_string(c) + "," + std::to_string(r));
            // Written after the event is recorded, so a forbidden move still shows up in the list.
            ok = allow;
        };
        table.OnClick = [this] { events.push_back("click"); };
        table.OnSetEditText = [this](int c, int r, const std::string& t) {
            events.push_back("edit " + std::to_string(c) + "," + std::to_string(r) + " " + t);
        };
    }
};

// Returns an empty string when the action succeeds. Other exception types pass through and fail
// the test.
std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DesignerError& error) {
        return error.Message();
    }
    return "";
}

TEST(CellTable, StoreIsSparseAndSurvivesRowCountChanges)
{
    CellTable table(8, 2, 3, 1);
    // Reading outside the counts gives an empty text, while moving the current cell there fails
    // with a range error.
    EXPECT_EQ(table.Cell(8, 0), "");
    EXPECT_EQ(table.Cell(0, table.RowCount()), "");
    EXPECT_EQ(table.Cell(-1, 0), "");

    // The table has 2 rows and 8 columns, so both writes land outside it. They are kept, and row
    // 10 comes into range once the count is 20.
    table.SetCell(5, 10, "hidden");
    table.SetCell(9, 1, "beyond the columns");
    EXPECT_EQ(table.Cell(5, 10), "hidden");
    EXPECT_EQ(table.Cell(9, 1), "beyond the columns");

    table.SetRowCount(20);
    EXPECT_EQ(table.Cell(5, 10), "hidden");
    table.SetRowCount(3);
    table.SetRowCount(20);
    EXPECT_EQ(table.Cell(5, 10), "hidden") << "shrinking never clears stored text";

    // One text for each of the 8 columns, with the stored one at index 5; the text stored in
    // column 9 of another row widens nothing here.
    EXPECT_EQ(table.RowTexts(10), (std::vector<std::string>{"", "", "", "", "", "hidden", "", ""}));
}

// A cell's own text, short or long, copied to a row far past the stored
// ones: making room for that row must not lose the text being copied.
TEST(CellTable, CopiesItsOwnTextToANewRow)
{
    // Two lengths, because a short std::string usually keeps its characters inside the object and
    // a long one on the heap, so moving the stored strings affects their characters differently.
    for (const std::string text : {"abc", "a text longer than a short string's own room"}) {
        CellTable table(8, 2, 3, 1);
        table.SetCell(4, 1, text);
        table.SetCell(4, 5000, table.Cell(4, 1));
        // Column 9 lies past the 8 columns, so a copy beyond the width is tried as well as one
        // beyond the rows.
        table.SetCell(9, 7, table.Cell(4, 1));
        EXPECT_EQ(table.Cell(4, 5000), text);
        EXPECT_EQ(table.Cell(9, 7), text);
    }
}

TEST(CellTable, RowCountOfZeroOrLessLowersFixedRows)
{
    CellTable table(8, 5, 3, 1);
    Recorder recorder;
    recorder.Attach(table);
    // A count of 0 is taken as 1. The fixed rows must stay below the row count, so they drop from
    // 1 to 0, and the current cell goes from row 1 to row 0.
    table.SetRowCount(0);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.FixedRows(), 0);
    EXPECT_EQ(table.Row(), 0);
    EXPECT_EQ(table.Col(), 3);
    EXPECT_TRUE(recorder.events.empty()) << "lowering the fixed rows moves the cell silently";

    // With a single row left, even one fixed row is too many.
    EXPECT_EQ(ErrorOf([&] { table.SetFixedRows(1); }), kFixedRows);
}

TEST(CellTable, ShrinkingBelowTheCurrentRowSelectsTheLastRowWithoutClick)
{
    CellTable table(8, 10, 3, 1);
    table.SetRow(8);
    Recorder recorder;
    recorder.Attach(table);
    // Five rows are numbered 0 to 4, so row 8 is gone and the select names row 4. No click
    // follows, unlike a move made with SetRow.
    table.SetRowCount(5);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"select 3,4"}));
    EXPECT_EQ(table.Row(), 4);

    // A handler that moves the selection elsewhere, as the window's do, does
    // not change the column the current cell ends in.
    table.SetCol(5);
    // The handler puts the selection at column 3, row 1 in the middle of the shrink. The table
    // must still finish at the column it had before, 5, and at the new last row, 2.
    table.OnSelectCell = [&](int, int, bool&) { table.SetSelection(GridRect{3, 1, 3, 1}); };
    table.SetRowCount(3);
    EXPECT_EQ(table.Col(), 5);
    EXPECT_EQ(table.Row(), 2);
    EXPECT_EQ(table.Selection(), (GridRect{5, 2, 5, 2}));
}

TEST(CellTable, FixedCountsFailWithTheirTexts)
{
    CellTable table(8, 3, 3, 1);
    // A negative count is a range error; a count equal to the number of rows or columns gets the
    // text about fixed counts.
    EXPECT_EQ(ErrorOf([&] { table.SetFixedRows(-1); }), kOutOfRange);
    EXPECT_EQ(ErrorOf([&] { table.SetFixedRows(3); }), kFixedRows);
    EXPECT_EQ(ErrorOf([&] { table.SetFixedCols(8); }), kFixedCols);
    EXPECT_EQ(ErrorOf([&] { table.SetFixedCols(-2); }), kOutOfRange);
    // None of the four refused writes may leave a partial change behind.
    EXPECT_EQ(table.FixedRows(), 1);
    EXPECT_EQ(table.FixedCols(), 3);
}

TEST(CellTable, NewFixedCountPutsCurrentCellAtTheFirstDataCellSilently)
{
    CellTable table(8, 5, 0, 1);
    table.SetRow(3);
    table.SetCol(6);
    Recorder recorder;
    recorder.Attach(table);

    table.SetFixedCols(0);  // same value: nothing happens
    EXPECT_EQ(table.Col(), 6);

    // Column 6, row 3 would still be a data cell with 3 fixed columns, yet the current cell goes
    // to the first one, column 3, row 1.
    table.SetFixedCols(3);
    EXPECT_EQ(table.Col(), 3);
    EXPECT_EQ(table.Row(), 1);
    EXPECT_EQ(table.Selection(), (GridRect{3, 1, 3, 1}));
    EXPECT_EQ(table.TopRow(), 1);
    EXPECT_TRUE(recorder.events.empty());
}

TEST(CellTable, MovingTheCurrentCellNotifiesSelectThenClick)
{
    CellTable table(8, 5, 3, 1);
    Recorder recorder;
    recorder.Attach(table);

    table.SetRow(1);  // the present row: nothing
    table.SetCol(3);
    EXPECT_TRUE(recorder.events.empty());

    // Every accepted move gives its own select and click pair, and the select carries the target
    // cell: first 3,4, then 0,4.
    table.SetRow(4);
    table.SetCol(0);  // fixed columns are reachable by the program
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"select 3,4", "click", "select 0,4", "click"}));
    EXPECT_EQ(table.Selection(), (GridRect{0, 4, 0, 4}));
}

TEST(CellTable, MovingOutsideTheTableFailsBeforeAnyNotification)
{
    // One row without a header: row 0 is the only valid one, and columns run from 0 to 7.
    CellTable table(8, 1, 3, 0);
    Recorder recorder;
    recorder.Attach(table);
    EXPECT_EQ(ErrorOf([&] { table.SetRow(1); }), kOutOfRange);
    EXPECT_EQ(ErrorOf([&] { table.SetCol(8); }), kOutOfRange);
    EXPECT_EQ(ErrorOf([&] { table.SetRow(-1); }), kOutOfRange);
    EXPECT_TRUE(recorder.events.empty());
}

TEST(CellTable, AHandlerCanForbidTheMove)
{
    CellTable table(8, 5, 3, 1);
    Recorder recorder;
    recorder.allow = false;
    recorder.Attach(table);
    // The question is asked once, and after the refusal there is no click and row 1 stays current.
    table.SetRow(2);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"select 3,2"}));
    EXPECT_EQ(table.Row(), 1);
}

TEST(CellTable, HandlersRunInsideTheWriteAndSeeTheOldCell)
{
    CellTable table(8, 5, 3, 1);
    std::vector<int> rowsSeenBySelect;
    std::vector<int> rowsSeenByClick;
    // While this handler runs the table still reports the old row 1, so a handler that needs the
    // destination must take it from its arguments.
    table.OnSelectCell = [&](int, int, bool&) { rowsSeenBySelect.push_back(table.Row()); };
    table.OnClick = [&] { rowsSeenByClick.push_back(table.Row()); };
    table.SetRow(3);
    EXPECT_EQ(rowsSeenBySelect, std::vector<int>{1});
    EXPECT_EQ(rowsSeenByClick, std::vector<int>{3});
}

TEST(CellTable, SelectionWriteMovesTheCurrentCellWithoutCheckOrNotification)
{
    CellTable table(8, 5, 3, 1);
    Recorder recorder;
    recorder.Attach(table);
    table.SetSelection(GridRect{2, 1, 2, 1});
    EXPECT_EQ(table.Col(), 2);
    EXPECT_EQ(table.Row(), 1);
    table.SetSelection(GridRect{5, 9, 5, 9});  // beyond the rows: no check
    EXPECT_EQ(table.Row(), 9);
    EXPECT_TRUE(recorder.events.empty());

    // Setting the row count again, even to the same value, brings the current
    // cell back to the last row.
    table.SetRowCount(5);
    // Row 9 is beyond rows 0 to 4, so the cell is brought back by a select without a click, just
    // as when the table shrinks.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"select 5,4"}));
    EXPECT_EQ(table.Row(), 4);
}

TEST(CellTable, UserActionsGoThroughTheTableNotifications)
{
    CellTable table(8, 5, 3, 1);
    Recorder recorder;
    recorder.Attach(table);
    table.UserSelectCell(3, 1);  // the current cell: a read-only grid still selects it
    // With false as the third argument, this call and the UserClick after it give one click
    // together, not two.
    table.UserSelectCell(4, 2, false);
    table.UserClick();
    // An edit by the user both notifies and stores the text, which the last check reads back.
    table.UserSetEditText(4, 2, "12");
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"select 3,1", "click", "select 4,2", "click", "edit 4,2 12"}));
    EXPECT_EQ(table.Cell(4, 2), "12");
}

TEST(CellTable, ViewIsToldWhatToShowAgain)
{
    CellTable table(8, 5, 3, 1);
    std::vector<std::string> changes;
    // Both callbacks write into the same list, so the order between cell changes and view changes
    // is checked too.
    table.OnViewChange = [&](TableChange change) { changes.push_back(std::to_string(static_cast<int>(change))); };
    table.OnCellChange = [&](int col, int row) { changes.push_back("cell " + std::to_string(col) + "," + std::to_string(row)); };
    table.SetCell(4, 2, "x");
    table.SetCell(4, 2, "x");  // the text it holds: nothing to redraw
    table.SetCell(4, 50, "hidden");  // outside the shown rows: nothing to redraw
    // Fills columns 3, 4 and 5 of row 3. Column 4 was empty and stays empty, so only cells 3,3 and
    // 5,3 are reported.
    table.SetCells(3, 3, std::vector<std::string_view>{"a", "", "b"});
    table.SetRow(2);
    table.Repaint();
    const auto told = [](TableChange change) { return std::to_string(static_cast<int>(change)); };
    EXPECT_EQ(changes, (std::vector<std::string>{"cell 4,2", "cell 3,3", "cell 5,3", told(TableChange::Leaving),
                                                 told(TableChange::Current), told(TableChange::RepaintNow)}));
    EXPECT_EQ(table.Cell(4, 3), "");
    EXPECT_EQ(table.Cell(5, 3), "b");
}

TEST(CellTable, ColumnRevisionChangesWithTheColumnsTextsOnly)
{
    CellTable table(8, 5, 3, 1);
    const CellTable other(8, 5, 3, 1);
    // Columns of a new table start with the same revision, so this value, read from column 1, also
    // serves for column 2 below.
    const uint64_t first = table.ColumnRevision(1);
    EXPECT_NE(first, other.ColumnRevision(1)) << "no two tables share a revision";

    table.SetCell(1, 2, "7");
    const uint64_t written = table.ColumnRevision(1);
    EXPECT_NE(written, first);
    EXPECT_EQ(table.ColumnRevision(2), first) << "another column keeps its revision";

    table.SetCell(1, 2, "7");
    table.SetCell(1, 3, "");  // never written: still empty
    table.SetCells(1, 2, std::vector<std::string_view>{"7"});
    EXPECT_EQ(table.ColumnRevision(1), written) << "the same texts again change nothing";

    // Row 40 is outside the 5 rows, but its text belongs to the column and moves the revision.
    table.SetCell(1, 40, "outside the rows");
    const uint64_t beforeRestore = table.ColumnRevision(1);
    EXPECT_NE(beforeRestore, written);

    const TableContents contents = table.Contents();
    table.SetCell(1, 2, "8");
    // A restore renews the revision of every column checked, even column 2, whose texts never
    // changed.
    table.RestoreContents(contents);  // texts put back quietly: they changed all the same
    EXPECT_EQ(table.Cell(1, 2), "7");
    EXPECT_EQ(table.Cell(1, 40), "outside the rows");
    EXPECT_NE(table.ColumnRevision(1), beforeRestore);
    EXPECT_NE(table.ColumnRevision(2), first);
}

// The table's revision moves with every change of what it holds; the last
// change names its cell only when it was one cell's text.
TEST(CellTable, RevisionAndLastChangeFollowEveryChange)
{
    CellTable table(8, 5, 3, 1);
    const CellTable other(8, 5, 3, 1);
    EXPECT_NE(table.Revision(), other.Revision()) << "no two tables share a revision";
    EXPECT_EQ(table.LastChange().Before, 0u);

    uint64_t before = table.Revision();
    table.SetCell(4, 2, "x");
    EXPECT_NE(table.Revision(), before);
    EXPECT_EQ(table.LastChange().Col, 4);
    EXPECT_EQ(table.LastChange().Row, 2);
    // Before holds the revision just ahead of the change, so a reader that was at that revision
    // knows that only this one cell differs.
    EXPECT_EQ(table.LastChange().Before, before);

    const uint64_t written = table.Revision();
    table.SetCell(4, 2, "x");
    table.SetCells(3, 2, std::vector<std::string_view>{"", "x"});
    table.SetRowCount(5);
    EXPECT_EQ(table.Revision(), written) << "the same texts and count again change nothing";
    EXPECT_EQ(table.LastChange().Before, before);

    // Cells outside the counts are part of the store too.
    struct Case {
        const char* name;
        std::function<void()> change;
        int col;  // -1: no single cell
        int row;
    };
    // Taken before the cases run. They share one table and build on each other, so the first
    // restore undoes the three writes and the new row count.
    const TableContents contents = table.Contents();
    const Case cases[] = {
        {"past the last row", [&] { table.SetCell(5, 40, "far"); }, 5, 40},
        {"past the last column", [&] { table.SetCell(12, 1, "wide"); }, 12, 1},
        {"a cell emptied", [&] { table.SetCell(4, 2, ""); }, 4, 2},
        {"row count", [&] { table.SetRowCount(9); }, -1, -1},
        {"restore", [&] { table.RestoreContents(contents); }, -1, -1},
        {"restore of the same contents", [&] { table.RestoreContents(contents); }, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        before = table.Revision();
        c.change();
        EXPECT_NE(table.Revision(), before);
        EXPECT_EQ(table.LastChange().Col, c.col);
        EXPECT_EQ(table.LastChange().Row, c.row);
        // Where no single cell can be named, Before is 0, so no reader can take the change for a
        // one-cell update.
        EXPECT_EQ(table.LastChange().Before, c.col < 0 ? 0u : before);
    }
}

// A copy put back restores texts, row count and header rows exactly, runs no
// handler, and keeps the current cell while it is still a data cell.
TEST(CellTable, RestoredContentsAreExactAndQuiet)
{
    CellTable table(8, 10, 3, 1);
    table.SetCell(4, 2, "12");
    table.SetCell(5, 30, "hidden");
    table.UserSelectCell(4, 5);
    const TableContents original = table.Contents();

    // A failed load's shape: one row, no header row, other texts.
    table.SetRowCount(1);
    table.SetCell(4, 2, "");
    table.SetCell(6, 0, "x");
    table.SetSelection(SingleCell(6, 0));
    const TableContents failed = table.Contents();
    EXPECT_FALSE(SameContents(original, failed));

    Recorder recorder;
    recorder.Attach(table);
    std::vector<TableChange> changes;
    table.OnViewChange = [&](TableChange change) { changes.push_back(change); };
    // Row count, header row and texts come back together, including the hidden text in row 30, and
    // the text written to cell 6,0 meanwhile disappears.
    table.RestoreContents(original);
    EXPECT_TRUE(SameContents(table.Contents(), original));
    EXPECT_EQ(table.RowCount(), 10);
    EXPECT_EQ(table.FixedRows(), 1);
    EXPECT_EQ(table.Cell(4, 2), "12");
    EXPECT_EQ(table.Cell(5, 30), "hidden");
    EXPECT_EQ(table.Cell(6, 0), "");
    EXPECT_EQ(table.Row(), 1) << "row 0 became a header row: the nearest data row";
    EXPECT_EQ(table.Col(), 6) << "a valid column stays";
    EXPECT_EQ(table.Selection(), SingleCell(6, 1));
    EXPECT_TRUE(recorder.events.empty());

    table.UserSelectCell(4, 8);
    recorder.events.clear();
    changes.clear();
    // The single row of this copy forces the cell from row 8 to row 0. The next restore turns row
    // 0 into a header, so the cell moves on to row 1, not back to 8.
    table.RestoreContents(failed);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.FixedRows(), 0);
    EXPECT_EQ(table.Row(), 0);
    table.RestoreContents(original);
    EXPECT_EQ(table.Row(), 1) << "moved quietly, not back to where it was before";
    EXPECT_TRUE(recorder.events.empty());
    // The list was cleared after the user's own move, so a Leaving counted here could only come
    // from a restore.
    EXPECT_EQ(std::count(changes.begin(), changes.end(), TableChange::Leaving), 0);
}

TEST(TableContents, UnwrittenCellsEqualEmptyOnesAndTheFirstChangeIsFoundRowByRow)
{
    // Texts is indexed by row, then column, the reverse of Cell. The extra empty entries here have
    // no counterpart in the other copy, and the two still compare equal.
    TableContents a{5, 1, {{"TG#"}, {"", "", ""}}};
    TableContents b{5, 1, {{"TG#", ""}}};
    EXPECT_TRUE(SameContents(a, b));
    EXPECT_FALSE(FirstChangedCell(a, b));
    b.RowCount = 6;
    EXPECT_FALSE(SameContents(a, b)) << "row count";
    b.RowCount = 5;
    b.FixedRows = 0;
    EXPECT_FALSE(SameContents(a, b)) << "header rows";
    b.FixedRows = 1;
    b.Texts.resize(4);
    // Row 3 differs as well as row 2, but the search goes by row and must report column 1 of row
    // 2. Rows missing from the first copy count as empty.
    b.Texts[3] = {"", "", "x"};
    b.Texts[2] = {"", "y"};
    const auto changed = FirstChangedCell(a, b);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->Col, 1);
    EXPECT_EQ(changed->Row, 2);
}

}  // namespace
}  // namespace zr7
