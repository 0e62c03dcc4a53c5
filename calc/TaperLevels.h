#pragma once

namespace zr7 {

class CellTable;
struct DesignerState;

// Writes the integer taper level of every wire and set into columns 3 to 7
// of the taper table.
void CalcTaperLevels(DesignerState& state);
void CalcTaperLevels(const CellTable& generators, CellTable& taper, bool filterCorrection);

}  // namespace zr7
