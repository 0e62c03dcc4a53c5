#pragma once

#include <string>

#include "calc/Extended.h"
#include "calc/NumberText.h"
#include "core/CellTable.h"
#include "core/TableLayout.h"

namespace zr7 {

// The generator table read as numbers: per TG its reference level, its
// filter factor and its level in each set. The cell texts stay the store;
// each value is parsed from its text when asked, with the number rules of
// the decimal separator in use, and a text that is not a number reads as the
// default the calculations use (0 for a level, 1 for a factor). A TG beyond
// the last row reads as empty cells.
class GeneratorTableView {
public:
    explicit GeneratorTableView(const CellTable& table) : table_(table) {}

    // TGs 1 to TgCount have a row of their own.
    int TgCount() const { return table_.RowCount() > 1 ? table_.RowCount() - 1 : 0; }

    Extended ReferenceLevel(int tg) const { return TextToRealOr(ReferenceLevelText(tg), 0); }
    Extended FilterFactor(int tg) const { return TextToRealOr(FilterFactorText(tg), 1); }
    Extended SetLevel(int tg, int set) const { return TextToRealOr(SetLevelText(tg, set), 0); }

    const std::string& ReferenceLevelText(int tg) const { return table_.Cell(kReferenceColumn, GeneratorRow(tg)); }
    const std::string& FilterFactorText(int tg) const { return table_.Cell(kFilterFactorColumn, GeneratorRow(tg)); }
    const std::string& SetLevelText(int tg, int set) const { return table_.Cell(SetColumn(set), GeneratorRow(tg)); }

    const CellTable& Table() const { return table_; }

private:
    const CellTable& table_;
};

}  // namespace zr7
