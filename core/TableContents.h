#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zr7 {

// The data of a cell table as its views show it: the stored texts (hidden
// ones beyond the row count included), the row count and the header rows.
// A copy taken before and after a change lets the change be put back.
struct TableContents {
    int RowCount = 1;
    int FixedRows = 0;
    std::vector<std::vector<std::string>> Texts;  // Texts[row][col]; missing cells read as ""

    const std::string& Text(int col, int row) const;
};

// Equal row counts, header rows and texts; a cell never written equals an
// empty one.
bool SameContents(const TableContents& a, const TableContents& b);

struct CellPosition {
    int Col = 0;
    int Row = 0;
};

// The memory the copy holds: its vectors and the texts too long to be kept
// inside their string.
size_t MemoryBytes(const TableContents& contents);

// The first cell, row by row, whose text differs; none when only the counts
// differ or nothing does.
std::optional<CellPosition> FirstChangedCell(const TableContents& a, const TableContents& b);

}  // namespace zr7
