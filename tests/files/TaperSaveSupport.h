#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/DesignerState.h"

namespace zr7::testing {

// The records of a taper file: the wire records, then the fill value up to 1024.
inline std::vector<int32_t> TaperRecords(std::vector<int32_t> wires, int32_t fill)
{
    while (wires.size() < 1024)
        wires.push_back(fill);
    return wires;
}

// Gives the taper table two wires holding 10 × (column − 2) and 1 in each
// set column, so each file tells which column it came from, and each scale
// field the text " 2.0 ".
inline void FillTwoWireTaperSets(DesignerState& state)
{
    state.TaperTable.SetRowCount(3);
    for (int col = 3; col <= 7; ++col) {
        state.TaperTable.SetCell(col, 1, std::to_string(10 * (col - 2)));
        state.TaperTable.SetCell(col, 2, "1");
    }
    for (EditField* field : {&state.EditScale1, &state.EditScale2, &state.EditScale3, &state.EditScale4})
        field->SetText(" 2.0 ");
}

}  // namespace zr7::testing
