#pragma once

// The sample working folder's tables for the benchmarks, and larger tables
// made by repeating them.

#include <filesystem>
#include <string>

#include "core/DesignerState.h"
#include "application/FileChoices.h"

namespace zr7::bench {

// Loads "GeneratorLevels.csv" and "WiringData.csv" of the sample folder.
inline void LoadSampleTables(DesignerState& state)
{
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(ZR7_EXAMPLES_DIR);
    LoadLevelTables(state, "GeneratorLevels.csv");
    std::filesystem::current_path(saved);
}

// Repeats the rows of a table below its header until it has the given
// number of data rows, numbering column 0 on.
inline void RepeatRows(CellTable& table, int rows)
{
    const int sampleRows = table.RowCount() - 1;
    table.SetRowCount(rows + 1);
    for (int row = sampleRows + 1; row <= rows; ++row) {
        const int from = (row - 1) % sampleRows + 1;
        for (int col = 1; col < table.ColCount(); ++col)
            table.SetCell(col, row, table.Cell(col, from));
        table.SetCell(0, row, std::to_string(row - 1));
    }
}

}  // namespace zr7::bench
