#pragma once

namespace zr7 {

struct DesignerState;

// Rewrites columns 3 to 7 of every TG row of the generator table from its
// "Ref B3" column, the six slider positions and the random source.
void CalcGeneratorSets(DesignerState& state);

}  // namespace zr7
