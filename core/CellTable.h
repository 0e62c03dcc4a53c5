#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/GridRect.h"
#include "core/Signal.h"
#include "core/TableContents.h"

namespace zr7 {

// What a view of a table has to show again after a change of the model.
enum class TableChange {
    Cells,       // texts changed all over (single cells: OnCellChange)
    Layout,      // row count or fixed rows/columns changed
    Leaving,     // the current cell is about to move: an open editor closes
    Current,     // the current cell moved: scroll it into view
    Selection,   // the selection rectangle changed without scrolling
    RepaintNow,  // draw the whole table again (with the event's other changes)
};

// The model behind one string grid: a sparse, unbounded store of cell texts
// (UTF-8) with row/column counts, header rows and columns, a current cell and
// a selection, and the notifications that the window's handlers rely on.
// Notifications run synchronously inside the write that causes them.
class CellTable {
public:
    CellTable(int colCount, int rowCount, int fixedCols, int fixedRows);

    // Cell store. Reading a pair never written gives the empty text; writing
    // any non-negative pair is kept, also outside the present counts.
    // Writing the text a cell already holds changes nothing and tells no view.
    const std::string& Cell(int col, int row) const;
    void SetCell(int col, int row, std::string_view text)
    {
        // Rewriting a table with what it holds is the common case (a
        // recalculation rewrites every result cell): told apart inline.
        if (!HoldsText(col, row, text))
            StoreText(col, row, text);
    }

    // Writes the texts into the cells of a row from column firstCol on, one
    // after the other, as SetCell does.
    void SetCells(int firstCol, int row, std::span<const std::string_view> texts);

    // A number that changes whenever a text of the column changes, and that
    // no other table ever had for any column: a value worked out from the
    // column's texts stays right while this number stays the same.
    uint64_t ColumnRevision(int col) const;

    // The same for the whole table: a number that changes with every change
    // of what it holds (a cell's text, the row count, a restore).
    uint64_t Revision() const { return revision_; }

    // The latest change of the table, when it was the text of one cell: the
    // cell and the table's revision just before. After a change of another
    // kind (the row count, a restore) Before is 0, which no table ever had.
    struct CellChange {
        int Col = -1;
        int Row = -1;
        uint64_t Before = 0;
    };
    const CellChange& LastChange() const { return lastChange_; }

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    // A value of 0 or less is taken as 1. A count not above FixedRows first
    // lowers FixedRows; a current row at or beyond the new count moves to the
    // last row and runs OnSelectCell for it (no OnClick).
    void SetRowCount(int rows);

    int FixedRows() const { return fixedRows_; }
    int FixedCols() const { return fixedCols_; }
    // Fails on a negative value or one not below the row/column count; a new
    // value puts the current cell, selection and top-left cell at
    // (FixedCols, FixedRows) without notification.
    void SetFixedRows(int rows);
    void SetFixedCols(int cols);

    int Row() const { return row_; }
    int Col() const { return col_; }
    // Moving the current cell: range check, OnSelectCell (which may forbid the
    // move), the move with the selection collapsed to the cell, then OnClick.
    void SetRow(int row);
    void SetCol(int col);

    GridRect Selection() const;
    // Anchor to the top-left corner, current cell to the bottom-right corner;
    // no range check and no notification.
    void SetSelection(const GridRect& rect);

    // The ColCount texts of a row, column 0 first.
    std::vector<std::string> RowTexts(int row) const;

    // Asks the view to draw the whole table again; a view draws it in the
    // one paint that shows all changes of the running event.
    void Repaint();

    // The top scrollable row shown by a view.
    int TopRow() const { return topRow_; }
    void SetTopRow(int row);

    // A user's action in a view: selecting a cell (mouse or keys) runs
    // OnSelectCell, moves the current cell and runs OnClick, also when the cell
    // already is the current one (the view decides when to call it). A grid
    // that reports the click only when the mouse button is released passes
    // thenClick false and calls UserClick then.
    void UserSelectCell(int col, int row, bool thenClick = true);
    // A user's click that selects no other cell (the current cell of an
    // editable grid): OnClick alone.
    void UserClick();
    // A user's edit of a cell in place: stores the text, then OnSetEditText.
    void UserSetEditText(int col, int row, const std::string& text);

    // A copy of the texts, row count and header rows.
    TableContents Contents() const;
    // Puts back a copy taken earlier, exactly, without running any handler.
    // The current cell stays where it is while it is still a data cell, and
    // otherwise moves quietly to the nearest one. The views are told to show
    // the new contents; an open in-place editor is not closed.
    void RestoreContents(const TableContents& contents);

    // The window's handlers, bound at creation, run first; followers
    // connected to them run after, in order.
    Signal<int, int, bool&> OnSelectCell;  // col, row, canSelect
    Signal<> OnClick;
    Signal<int, int, const std::string&> OnSetEditText;  // col, row, text

    // The views: told what to show again, and which cell inside the present
    // counts has a new text.
    Signal<TableChange> OnViewChange;
    Signal<int, int> OnCellChange;  // col, row

private:
    bool HoldsText(int col, int row, std::string_view text) const
    {
        if (col < 0 || row < 0 || col >= colCount_)
            return false;
        const size_t index = static_cast<size_t>(row) * static_cast<size_t>(colCount_) + static_cast<size_t>(col);
        return index < grid_.size() && SameText(grid_[index], text);
    }
    // Cell texts are short: compared in place rather than by a library call.
    static bool SameText(const std::string& cell, std::string_view text)
    {
        if (cell.size() != text.size())
            return false;
        const char* stored = cell.data();
        for (size_t i = 0; i < text.size(); ++i)
            if (stored[i] != text[i])
                return false;
        return true;
    }
    void StoreText(int col, int row, std::string_view text);
    void MoveCurrent(int col, int row, bool thenClick = true);
    void ResetCurrentToFixed();
    // Before the current cell moves to (col, row): lets a view close its editor.
    void LeaveCurrentFor(int col, int row) const;
    void Tell(TableChange change) const;

    int colCount_;
    int rowCount_;
    int fixedCols_;
    int fixedRows_;
    int col_;
    int row_;
    int anchorCol_;
    int anchorRow_;
    int topRow_;
    // The cell store: the columns below ColCount row after row, as far as
    // rows have been written (grid_[row * ColCount + col]), one block of
    // memory that a run down the table reads straight through; the texts of
    // columns from ColCount on, which only a program writes, by (row, col).
    std::vector<std::string> grid_;
    std::map<std::pair<int, int>, std::string> beyond_;
    // Every change of a stored text takes a new revision for its column
    // (missing entries: columns never changed since the first revision).
    std::vector<uint64_t> columnRevisions_;
    uint64_t firstRevision_;
    uint64_t revision_;
    CellChange lastChange_;
};

}  // namespace zr7
