/*
 * Reads, compares and measures table contents whose rows may differ in length, with both
 * comparisons resting on Text, which answers for missing cells too, so that copies of different
 * shape can still be equal.
 */
#include "core/TableContents.h"

#include <algorithm>

namespace zr7 {

namespace {

// Text returns a reference, so the empty text for missing cells has to outlive the call.
const std::string kEmpty;

size_t ColumnsIn(const TableContents& contents, size_t row)
{
    return row < contents.Texts.size() ? contents.Texts[row].size() : 0;
}

}  // namespace

const std::string& TableContents::Text(int col, int row) const
{
    if (col < 0 || row < 0 || static_cast<size_t>(row) >= Texts.size())
        return kEmpty;
    const auto& cells = Texts[static_cast<size_t>(row)];
    return static_cast<size_t>(col) < cells.size() ? cells[static_cast<size_t>(col)] : kEmpty;
}

std::optional<CellPosition> FirstChangedCell(const TableContents& a, const TableContents& b)
{
    // The larger extent of the two sides is walked, so a row "x" equals a row "x", "" but differs
    // from "x", "y" at column 1.
    const size_t rows = std::max(a.Texts.size(), b.Texts.size());
    for (size_t r = 0; r < rows; ++r) {
        const size_t cols = std::max(ColumnsIn(a, r), ColumnsIn(b, r));
        for (size_t c = 0; c < cols; ++c) {
            const CellPosition cell{static_cast<int>(c), static_cast<int>(r)};
            if (a.Text(cell.Col, cell.Row) != b.Text(cell.Col, cell.Row))
                return cell;
        }
    }
    return std::nullopt;
}

size_t MemoryBytes(const TableContents& contents)
{
    // An empty string's capacity is what fits inside the object itself; a larger one means a
    // separate block, counted with its terminating null.
    static const size_t inPlace = std::string().capacity();
    size_t bytes = sizeof(TableContents) + contents.Texts.capacity() * sizeof(std::vector<std::string>);
    for (const std::vector<std::string>& row : contents.Texts) {
        bytes += row.capacity() * sizeof(std::string);
        for (const std::string& text : row)
            if (text.capacity() > inPlace)
                bytes += text.capacity() + 1;
    }
    return bytes;
}

bool SameContents(const TableContents& a, const TableContents& b)
{
    return a.RowCount == b.RowCount && a.FixedRows == b.FixedRows && !FirstChangedCell(a, b);
}

}  // namespace zr7
