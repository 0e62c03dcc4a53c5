#include "core/CellTable.h"

#include <algorithm>

#include "core/DesignerError.h"

namespace zr7 {

namespace {

const char* const kIndexOutOfRange = "Gitterindex außerhalb des zulässigen Bereichs";
const char* const kFixedRowsTooMany = "Die Anzahl fester Zeilen muss kleiner sein als die Zeilenanzahl";
const char* const kFixedColsTooMany = "Die Anzahl fester Spalten muss kleiner sein als die Spaltenanzahl";

const std::string kEmpty;

// Revisions are drawn from one counter for all tables, so that two tables,
// or one table before and after it was replaced, never share one.
uint64_t NextRevision()
{
    static uint64_t counter = 0;
    return ++counter;
}

}  // namespace

CellTable::CellTable(int colCount, int rowCount, int fixedCols, int fixedRows)
    : colCount_(std::max(1, colCount)),
      rowCount_(std::max(1, rowCount)),
      fixedCols_(fixedCols),
      fixedRows_(fixedRows),
      col_(fixedCols),
      row_(fixedRows),
      anchorCol_(fixedCols),
      anchorRow_(fixedRows),
      topRow_(fixedRows),
      leftCol_(fixedCols),
      firstRevision_(NextRevision())
{
}

const std::string& CellTable::Cell(int col, int row) const
{
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= store_.size())
        return kEmpty;
    const auto& cells = store_[static_cast<size_t>(row)];
    if (static_cast<size_t>(col) >= cells.size())
        return kEmpty;
    return cells[static_cast<size_t>(col)];
}

void CellTable::StoreText(int col, int row, std::string_view text)
{
    if (col < 0 || row < 0)
        return;
    const auto r = static_cast<size_t>(row);
    const auto c = static_cast<size_t>(col);
    if (r >= store_.size()) {
        if (text.empty())
            return;
        store_.resize(r + 1);
    }
    auto& cells = store_[r];
    if (c >= cells.size()) {
        if (text.empty())
            return;
        cells.resize(std::max<size_t>(c + 1, static_cast<size_t>(colCount_)));
    }
    std::string& cell = cells[c];
    if (cell == text)
        return;
    cell.assign(text);
    if (c >= columnRevisions_.size())
        columnRevisions_.resize(c + 1, firstRevision_);
    columnRevisions_[c] = NextRevision();
    if (row < rowCount_ && col < colCount_ && OnCellChange)
        OnCellChange(col, row);
}

void CellTable::SetCells(int firstCol, int row, std::span<const std::string_view> texts)
{
    const auto count = texts.size();
    if (firstCol >= 0 && row >= 0 && static_cast<size_t>(row) < store_.size() &&
        store_[static_cast<size_t>(row)].size() >= static_cast<size_t>(firstCol) + count) {
        // All cells are stored already: only those with another text change.
        const std::string* cells = store_[static_cast<size_t>(row)].data() + firstCol;
        for (size_t i = 0; i < count; ++i) {
            if (!SameText(cells[i], texts[i]))
                StoreText(firstCol + static_cast<int>(i), row, texts[i]);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i)
        SetCell(firstCol + static_cast<int>(i), row, texts[i]);
}

uint64_t CellTable::ColumnRevision(int col) const
{
    if (col >= 0 && static_cast<size_t>(col) < columnRevisions_.size())
        return columnRevisions_[static_cast<size_t>(col)];
    return firstRevision_;
}

void CellTable::SetRowCount(int rows)
{
    rows = std::max(1, rows);
    if (rows != rowCount_) {
        if (rows <= fixedRows_)
            SetFixedRows(rows - 1);
        rowCount_ = rows;
        topRow_ = std::min(topRow_, std::max(fixedRows_, rowCount_ - 1));
        Tell(TableChange::Layout);
    }
    // Also for an unchanged count: a selection written past the last row
    // leaves the current cell there until the count is set again.
    if (row_ >= rowCount_) {
        const int col = col_;
        const int last = rowCount_ - 1;
        LeaveCurrentFor(col, last);
        bool canSelect = true;
        if (OnSelectCell)
            OnSelectCell(col, last, canSelect);
        col_ = anchorCol_ = col;
        row_ = anchorRow_ = last;
        Tell(TableChange::Current);
    }
}

void CellTable::SetFixedRows(int rows)
{
    if (rows == fixedRows_)
        return;
    if (rows < 0)
        throw DesignerError(kIndexOutOfRange);
    if (rows >= rowCount_)
        throw DesignerError(kFixedRowsTooMany);
    LeaveCurrentFor(fixedCols_, rows);
    fixedRows_ = rows;
    ResetCurrentToFixed();
}

void CellTable::SetFixedCols(int cols)
{
    if (cols == fixedCols_)
        return;
    if (cols < 0)
        throw DesignerError(kIndexOutOfRange);
    if (cols >= colCount_)
        throw DesignerError(kFixedColsTooMany);
    LeaveCurrentFor(cols, fixedRows_);
    fixedCols_ = cols;
    ResetCurrentToFixed();
}

void CellTable::ResetCurrentToFixed()
{
    col_ = anchorCol_ = leftCol_ = fixedCols_;
    row_ = anchorRow_ = topRow_ = fixedRows_;
    Tell(TableChange::Layout);
}

void CellTable::SetRow(int row)
{
    if (row == row_)
        return;
    MoveCurrent(col_, row);
}

void CellTable::SetCol(int col)
{
    if (col == col_)
        return;
    MoveCurrent(col, row_);
}

void CellTable::UserSelectCell(int col, int row, bool thenClick)
{
    MoveCurrent(col, row, thenClick);
}

void CellTable::UserClick()
{
    if (OnClick)
        OnClick();
}

void CellTable::MoveCurrent(int col, int row, bool thenClick)
{
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_)
        throw DesignerError(kIndexOutOfRange);
    LeaveCurrentFor(col, row);
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(col, row, canSelect);
    if (!canSelect)
        return;
    col_ = anchorCol_ = col;
    row_ = anchorRow_ = row;
    Tell(TableChange::Current);
    if (thenClick && OnClick)
        OnClick();
}

GridRect CellTable::Selection() const
{
    return GridRect{std::min(anchorCol_, col_), std::min(anchorRow_, row_),
                    std::max(anchorCol_, col_), std::max(anchorRow_, row_)};
}

void CellTable::SetSelection(const GridRect& rect)
{
    LeaveCurrentFor(rect.Right, rect.Bottom);
    anchorCol_ = rect.Left;
    anchorRow_ = rect.Top;
    col_ = rect.Right;
    row_ = rect.Bottom;
    Tell(TableChange::Selection);
}

std::vector<std::string> CellTable::Rows(int row) const
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(colCount_));
    for (int c = 0; c < colCount_; ++c)
        texts.push_back(Cell(c, row));
    return texts;
}

void CellTable::Repaint()
{
    Tell(TableChange::RepaintNow);
}

void CellTable::SetTopRow(int row)
{
    topRow_ = std::clamp(row, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
}

void CellTable::UserSetEditText(int col, int row, const std::string& text)
{
    SetCell(col, row, text);
    if (OnSetEditText)
        OnSetEditText(col, row, text);
}

TableContents CellTable::Contents() const
{
    return TableContents{rowCount_, fixedRows_, store_};
}

void CellTable::RestoreContents(const TableContents& contents)
{
    store_ = contents.Texts;
    rowCount_ = std::max(1, contents.RowCount);
    fixedRows_ = std::clamp(contents.FixedRows, 0, rowCount_ - 1);
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    const int col = std::clamp(col_, fixedCols_, colCount_ - 1);
    const int row = std::clamp(row_, fixedRows_, rowCount_ - 1);
    const bool moved = col != col_ || row != row_;
    if (moved) {
        col_ = anchorCol_ = col;
        row_ = anchorRow_ = row;
    }
    Tell(TableChange::Layout);
    Tell(TableChange::Cells);
    if (moved)
        Tell(TableChange::Current);
}

void CellTable::LeaveCurrentFor(int col, int row) const
{
    if (col != col_ || row != row_)
        Tell(TableChange::Leaving);
}

void CellTable::Tell(TableChange change) const
{
    if (OnViewChange)
        OnViewChange(change);
}

}  // namespace zr7
