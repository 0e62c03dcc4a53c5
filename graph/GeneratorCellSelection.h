#pragma once

namespace zr7 {

struct DesignerState;
class GraphBitmap;

// Selecting a cell of the generator table: a drag ends, the hover moves to
// the row's TG, a set column makes its set the current one and the set
// selector follows, the graph is redrawn, and the current set's cell in the
// row becomes the table's selection. A drag runs it too, when it moves the
// table to the dragged TG's row.
void SelectGeneratorCell(DesignerState& state, GraphBitmap& graph, int col, int row);

}  // namespace zr7
