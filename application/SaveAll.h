#pragma once

namespace zr7 {

struct DesignerState;

// "Save All": the sets 0 to 3 to "taper1.dat" to "taper4.dat" in the working
// directory, without a dialog and without recalculating. Each scale is read
// right before its file is written, so a failure keeps the files written
// before it and leaves the later ones untouched.
void SaveAllTapers(DesignerState& state);

}  // namespace zr7
