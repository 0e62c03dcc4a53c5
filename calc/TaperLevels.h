#pragma once

#include <string>

namespace zr7 {

class CellTable;
struct DesignerState;

// Writes the integer taper level of every wire and set into columns 3 to 7
// of the taper table.
void CalcTaperLevels(DesignerState& state);
void CalcTaperLevels(const CellTable& generators, CellTable& taper, bool filterCorrection);

// The same after the user changed the generator cell (col, row): when that
// cell is all that changed since the last calculation on these tables, and
// that one went to its end, only the wires of TG row are worked out again;
// otherwise every wire is. Either way the cells that change, in the same
// order, and any fault are those of CalcTaperLevels. True when only the
// wires of that TG were worked out.
bool CalcTaperLevelsAfterEdit(DesignerState& state, int col, int row);
bool CalcTaperLevelsAfterEdit(const CellTable& generators, CellTable& taper, bool filterCorrection, int col, int row);

// The divisor that a wire's divisor text stands for in the calculation: its
// value rounded to a double, 1 for a value below 1 or a text that is none.
// A value beyond the double range raises the overflow error.
double TaperDivisor(const std::string& divisorText);

// The taper level, unrounded and unbounded, that a generator level gives a
// wire in a set through its divisor and its TG's filter factor (1 with the
// filter correction off): (factor × (level ÷ divisor)) × 90, with the "Test"
// set dividing by 22.5 instead of the divisor.
double TaperForLevel(double level, double divisor, double factor, int set);

}  // namespace zr7
