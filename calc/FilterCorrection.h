#pragma once

namespace zr7 {

struct DesignerState;

// While the filter switch is on, fills "FiltC" of TGs 37 to 72 with three
// geometric runs of the factor in EditFilterFac.
void CalcFilterCorrection(DesignerState& state);

}  // namespace zr7
