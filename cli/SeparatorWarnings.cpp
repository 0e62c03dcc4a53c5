#include "cli/SeparatorWarnings.h"

#include "application/Lifecycle.h"
#include "calc/NumberText.h"
#include "cli/ToolMessages.h"
#include "core/DesignerState.h"
#include "core/TableLayout.h"
#include "files/LevelTableFiles.h"

namespace zr7 {

namespace {

// The cells of one file that read only with the other separator.
class OtherSeparatorCells {
public:
    OtherSeparatorCells() : inUse_(DecimalSeparator()), other_(inUse_ == "." ? "," : ".") {}

    // Looks at the cells of the columns firstCol to lastCol, line by line
    // from row firstRow to lastRow. Row r is line r + 1 of the file; the
    // file's field of a column is the column plus fieldOffset.
    void Look(const CellTable& table, int firstCol, int lastCol, int firstRow, int lastRow, int fieldOffset)
    {
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int col = firstCol; col <= lastCol; ++col) {
                const std::string& text = table.Cell(col, row);
                // Only a text holding the other separator can read with it alone.
                if (text.find(other_) == std::string::npos || ReadsAsReal(text, inUse_) ||
                    !ReadsAsReal(text, other_))
                    continue;
                if (count_++ == 0)
                    first_ = "line " + std::to_string(row + 1) + ", field " + std::to_string(col + fieldOffset) +
                             ": \"" + text + "\"";
            }
        }
    }

    void Report(const std::string& fileName, const TaperRun& run) const
    {
        if (count_ == 0)
            return;
        const std::string numbers = count_ == 1 ? "1 number reads" : std::to_string(count_) + " numbers read";
        ReportWarning(run.Err, run.Names, fileName,
                      numbers + " as a default with the decimal separator \"" + inUse_ + "\" but as a number with \"" +
                          other_ + "\", the first in " + first_ + "; give --decimal-point " + other_ +
                          " if that is meant");
    }

private:
    std::string inUse_;
    std::string other_;
    size_t count_ = 0;
    std::string first_;
};

}  // namespace

void WarnAboutOtherSeparator(const DesignerState& state, const std::string& generatorFileName, const TaperRun& run)
{
    OtherSeparatorCells settings;
    settings.Look(state.SettingsTable, kSettingsValueColumn, kSettingsValueColumn, kFirstFieldRow, kFilterFactorRow, 1);
    settings.Report(kSettingsFileName, run);

    OtherSeparatorCells generators;
    generators.Look(state.GeneratorTable, kReferenceColumn, kGeneratorColumns - 1, kFirstDataRow,
                    state.GeneratorTable.RowCount() - 1, 1);
    generators.Report(generatorFileName, run);

    // Column 2 of the taper table is field 2 of the wiring file, whose
    // fields start after the wire number.
    OtherSeparatorCells wiring;
    wiring.Look(state.TaperTable, kDivisorColumn, kDivisorColumn, kFirstDataRow, state.TaperTable.RowCount() - 1, 0);
    wiring.Report(kWiringFileName, run);
}

}  // namespace zr7
