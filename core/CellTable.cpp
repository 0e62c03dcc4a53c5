/*
 * Keeps the texts of a grid together with its fixed rows and columns, current cell, selection and
 * top row, and reports changes through callbacks. Texts in columns below colCount_ lie row by row
 * in grid_, which grows only when a text needs the room; texts further right lie in beyond_, keyed
 * by row and column. A changed text draws a new revision for its column and for the table, so a
 * reader can tell by comparing numbers whether to read again. A move of the current cell is
 * announced before the members change and again afterwards, so callbacks run in the middle of
 * these methods.
 */
#include "core/CellTable.h"

#include <algorithm>

#include "core/DesignerError.h"
#include "core/LargePages.h"

namespace zr7 {

namespace {

const char* const kIndexOutOfRange = "Gitterindex außerhalb des zulässigen Bereichs";
const char* const kFixedRowsTooMany = "Die Anzahl fester Zeilen muss kleiner sein als die Zeilenanzahl";
const char* const kFixedColsTooMany = "Die Anzahl fester Spalten muss kleiner sein als die Spaltenanzahl";

// Cell returns a reference, so its answer for a cell without text must be an object that outlives
// the call.
const std::string kEmpty;

// Revisions are drawn from one counter for all tables, so that two tables,
// or one table before and after it was replaced, never share one.
uint64_t NextRevision()
{
    // Numbers start at 1, so 0 is never a revision. The counter is not synchronised: tables must
    // not be changed from several threads at once.
    static uint64_t counter = 0;
    return ++counter;
}

}  // namespace

// Both counts are raised to at least 1, but the fixed counts are taken as given; the caller keeps
// them below the counts, which the clamping in RestoreContents relies on. The current cell starts
// as the first one that is not fixed.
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
      firstRevision_(NextRevision()),
      revision_(firstRevision_)
{
}

// Does not compare the row with rowCount_: texts stored below the last row, or left there when the
// count shrank, can still be read. The reference is good only until the table changes.
const std::string& CellTable::Cell(int col, int row) const
{
    if (row < 0 || col < 0)
        return kEmpty;
    if (col >= colCount_) {
        const auto found = beyond_.find({row, col});
        return found == beyond_.end() ? kEmpty : found->second;
    }
    // With 5 columns, row 2 and column 3 give 2 * 5 + 3 = 13. The casts come first so that the
    // product is not computed in int.
    const size_t index = static_cast<size_t>(row) * static_cast<size_t>(colCount_) + static_cast<size_t>(col);
    return index < grid_.size() ? grid_[index] : kEmpty;
}

// Does nothing when the text is already there, including an empty text for a cell that was never
// stored, so revisions and callbacks stand for real changes only.
void CellTable::StoreText(int col, int row, std::string_view text)
{
    if (col < 0 || row < 0)
        return;
    if (col >= colCount_) {
        const auto found = beyond_.find({row, col});
        if (found == beyond_.end()) {
            if (text.empty())
                return;
            beyond_.emplace(std::make_pair(row, col), std::string(text));
        } else if (found->second == text) {
            return;
        } else if (text.empty()) {
            // An emptied cell leaves the map, so beyond_ holds only texts that are not empty.
            beyond_.erase(found);
        } else {
            found->second.assign(text);
        }
    } else {
        const auto columns = static_cast<size_t>(colCount_);
        const size_t index = static_cast<size_t>(row) * columns + static_cast<size_t>(col);
        if (index >= grid_.size()) {
            if (text.empty())
                return;
            // Copied first: the text may be a cell of this table, which
            // growing the store moves.
            std::string kept(text);
            // Grows to the end of the row, so the size stays a multiple of the column count, on
            // which Contents relies. With 5 columns, a text in row 2 makes 15 cells.
            grid_.resize((static_cast<size_t>(row) + 1) * columns);
            grid_[index] = std::move(kept);
        } else {
            std::string& cell = grid_[index];
            if (cell == text)
                return;
            cell.assign(text);
        }
    }
    const auto c = static_cast<size_t>(col);
    // Columns skipped by this growth get the value ColumnRevision already returned for them, so
    // they do not look changed.
    if (c >= columnRevisions_.size())
        columnRevisions_.resize(c + 1, firstRevision_);
    const uint64_t revision = NextRevision();
    columnRevisions_[c] = revision;
    // Takes the table's revision from before this change, so it must come before the next line. A
    // reader that last saw that revision knows that only this cell differs.
    lastChange_ = CellChange{col, row, revision_};
    revision_ = revision;
    // Cells outside the present counts are stored and revised, but not reported.
    if (row < rowCount_ && col < colCount_ && OnCellChange)
        OnCellChange(col, row);
}

void CellTable::SetCells(int firstCol, int row, std::span<const std::string_view> texts)
{
    const auto count = texts.size();
    const auto columns = static_cast<size_t>(colCount_);
    // Holds only if the whole row is stored and the texts end within the columns: with 5 columns,
    // three texts from column 3 on would end at 6 and take the slow way below. The signs are
    // tested before the casts.
    if (firstCol >= 0 && row >= 0 && static_cast<size_t>(firstCol) + count <= columns &&
        (static_cast<size_t>(row) + 1) * columns <= grid_.size()) {
        // All cells are stored already: only those with another text change.
        const std::string* cells = grid_.data() + static_cast<size_t>(row) * columns + static_cast<size_t>(firstCol);
        for (size_t i = 0; i < count; ++i) {
            // Storing into an existing cell does not move grid_, so the pointer stays good; an
            // OnCellChange handler must not make the store grow during this loop.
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

// Changes the count, not the stored texts: rows cut off keep theirs and show them again when the
// count grows.
void CellTable::SetRowCount(int rows)
{
    rows = std::max(1, rows);
    // Room for the rows to come, so that filling them never moves the cells
    // already stored (pages not yet written take no memory).
    const size_t capacity = grid_.capacity();
    grid_.reserve(static_cast<size_t>(rows) * static_cast<size_t>(colCount_));
    // reserve never shrinks, so another capacity means new storage that has not been advised yet.
    if (grid_.capacity() != capacity)
        AdviseLargePages(grid_.data(), grid_.capacity() * sizeof(std::string));
    if (rows != rowCount_) {
        // Done while the old count still stands, which SetFixedRows checks against. With 2 fixed
        // rows and a new count of 2, one fixed row remains.
        if (rows <= fixedRows_)
            SetFixedRows(rows - 1);
        rowCount_ = rows;
        revision_ = NextRevision();
        // No single cell explains this revision, so the note of the last change is cleared.
        lastChange_ = CellChange{};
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
        // The answer in canSelect is ignored: the old row no longer exists, so the current cell
        // has to move.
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
    // Announced while the old current cell and fixed rows are still in place.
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

// Also drops the selection and scrolls to the top, for fixed columns as well as rows. OnSelectCell
// is not asked.
void CellTable::ResetCurrentToFixed()
{
    col_ = anchorCol_ = fixedCols_;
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
    // Unlike SetRow and SetCol, this also goes through for the cell that is already current:
    // OnSelectCell is asked again and a larger selection shrinks to that cell.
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
    // Told before OnSelectCell may refuse, so Leaving does not promise that the move takes place.
    LeaveCurrentFor(col, row);
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(col, row, canSelect);
    if (!canSelect)
        return;
    col_ = anchorCol_ = col;
    row_ = anchorRow_ = row;
    Tell(TableChange::Current);
    // Comes last, so the click handler finds the new current cell; a refused move gives no click.
    if (thenClick && OnClick)
        OnClick();
}

GridRect CellTable::Selection() const
{
    // The anchor may lie on either side of the current cell: anchor column 4, row 6 and current
    // column 2, row 3 give columns 2 to 4 and rows 3 to 6.
    return GridRect{std::min(anchorCol_, col_), std::min(anchorRow_, row_),
                    std::max(anchorCol_, col_), std::max(anchorRow_, row_)};
}

// Neither checks the range nor asks OnSelectCell. The current cell becomes the bottom right corner
// and may lie past the last row, until SetRowCount brings it back.
void CellTable::SetSelection(const GridRect& rect)
{
    LeaveCurrentFor(rect.Right, rect.Bottom);
    anchorCol_ = rect.Left;
    anchorRow_ = rect.Top;
    col_ = rect.Right;
    row_ = rect.Bottom;
    Tell(TableChange::Selection);
}

std::vector<std::string> CellTable::RowTexts(int row) const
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
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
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
    TableContents contents{rowCount_, fixedRows_, {}};
    const auto columns = static_cast<size_t>(colCount_);
    const size_t storedRows = grid_.size() / columns;
    std::vector<std::vector<std::string>>& texts = contents.Texts;
    texts.resize(storedRows);
    for (size_t r = 0; r < storedRows; ++r)
        texts[r].assign(grid_.begin() + static_cast<std::ptrdiff_t>(r * columns),
                        grid_.begin() + static_cast<std::ptrdiff_t>((r + 1) * columns));
    // Lengthens only the rows that need it: with 5 columns, a text in column 7 makes its row 8
    // long, with empty texts between.
    for (const auto& [cell, text] : beyond_) {
        const auto r = static_cast<size_t>(cell.first);
        const auto c = static_cast<size_t>(cell.second);
        if (r >= texts.size())
            texts.resize(r + 1);
        if (c >= texts[r].size())
            texts[r].resize(c + 1);
        texts[r][c] = text;
    }
    return contents;
}

void CellTable::RestoreContents(const TableContents& contents)
{
    const auto columns = static_cast<size_t>(colCount_);
    grid_.clear();
    beyond_.clear();
    grid_.resize(contents.Texts.size() * columns);
    for (size_t r = 0; r < contents.Texts.size(); ++r) {
        const std::vector<std::string>& row = contents.Texts[r];
        for (size_t c = 0; c < row.size(); ++c) {
            // Split by the present column count; empty texts further right are skipped to keep
            // them out of beyond_.
            if (c < columns)
                grid_[r * columns + c] = row[c];
            else if (!row[c].empty())
                beyond_.emplace(std::make_pair(static_cast<int>(r), static_cast<int>(c)), row[c]);
        }
    }
    // Any text may have changed: every column takes a new revision.
    const size_t revised = std::max(columnRevisions_.size(), columns);
    columnRevisions_.resize(revised);
    for (uint64_t& revision : columnRevisions_)
        revision = NextRevision();
    revision_ = NextRevision();
    lastChange_ = CellChange{};
    rowCount_ = std::max(1, contents.RowCount);
    fixedRows_ = std::clamp(contents.FixedRows, 0, rowCount_ - 1);
    topRow_ = std::clamp(topRow_, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    const int col = std::clamp(col_, fixedCols_, colCount_ - 1);
    const int row = std::clamp(row_, fixedRows_, rowCount_ - 1);
    // If the current cell still fits, it stays and the selection's anchor is left alone.
    const bool moved = col != col_ || row != row_;
    if (moved) {
        col_ = anchorCol_ = col;
        row_ = anchorRow_ = row;
    }
    // All members are set by now, as a listener may read the table at once. The layout goes first,
    // so the new row count is known before the cells are reported.
    Tell(TableChange::Layout);
    Tell(TableChange::Cells);
    if (moved)
        Tell(TableChange::Current);
}

// Compares with the present cell, so callers must call it before they assign col_ and row_.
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
