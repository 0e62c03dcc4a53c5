#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calc/Extended.h"
#include "calc/NumberText.h"
#include "core/CellTable.h"
#include "core/TableLayout.h"

namespace zr7 {

// One wire of the taper table read as numbers: the TG that feeds it and its
// taper level in each set, each parsed from its cell text when asked. A
// text that is not a number reads as the default the calculations use: TG 0
// (no generator), level 0.
class WireView {
public:
    WireView(const CellTable& taper, int row) : taper_(taper), row_(row) {}

    int Row() const { return row_; }
    int Number() const { return WireOfRow(row_); }

    // 0 or less: no generator feeds the wire.
    int32_t Tg() const { return TextToIntOr(TgText(), 0); }
    bool HasTg() const { return Tg() > 0; }
    // The integer taper level, as the taper files read it.
    int32_t Level(int set) const { return TextToIntOr(LevelText(set), 0); }
    // The taper level as a real, as the graph reads it.
    Extended LevelAsReal(int set) const { return TextToRealOr(LevelText(set), 0); }

    // The wire's row as the table holds it: wire number, TG, divisor, levels.
    std::vector<std::string> Texts() const { return taper_.RowTexts(row_); }

    const std::string& TgText() const { return taper_.Cell(kTgColumn, row_); }
    // As written; TaperDivisor gives what the calculation divides by.
    const std::string& DivisorText() const { return taper_.Cell(kDivisorColumn, row_); }
    const std::string& LevelText(int set) const { return taper_.Cell(SetColumn(set), row_); }

private:
    const CellTable& taper_;
    int row_;
};

// The taper table as wires: by drawbar and key, or by row.
class TaperTableView {
public:
    explicit TaperTableView(const CellTable& table) : table_(table) {}

    // Wires 0 to WireCount - 1, in rows 1 to WireCount.
    int WireCount() const { return table_.RowCount() > 1 ? table_.RowCount() - 1 : 0; }

    WireView Wire(int drawbar, int key) const { return WireView(table_, TaperRow(drawbar, key)); }
    WireView WireInRow(int row) const { return WireView(table_, row); }

    const CellTable& Table() const { return table_; }

private:
    const CellTable& table_;
};

}  // namespace zr7
