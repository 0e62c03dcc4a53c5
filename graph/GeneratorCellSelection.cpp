/*
 * Updates SelectedSet in the shared state first, since the selector, redraw and table selection
 * all take the set from it.
 */
#include "graph/GeneratorCellSelection.h"

#include "core/DesignerState.h"
#include "core/TableLayout.h"
#include "graph/GraphCoordinates.h"
#include "graph/GraphGrid.h"
#include "graph/LevelPlots.h"

namespace zr7 {

void SelectGeneratorCell(DesignerState& state, GraphBitmap& graph, int col, int row)
{
    state.DragY = -1;
    // The row number serves as the TG: row 1 gives x 26.
    state.HoverX = TgToGraphX(row);
    if (IsSetColumn(col))
        state.SelectedSet = SetOfColumn(col);
    state.ComboBoxShowSet.SetItemIndex(state.SelectedSet);
    // Clears the whole picture, so it must come before the plots.
    DrawGraphGrid(graph);
    RedrawGraph(state, graph, state.SelectedSet);
    state.GeneratorTable.SetSelection(SingleCell(SetColumn(state.SelectedSet), row));
    state.GeneratorTable.Repaint();
}

}  // namespace zr7
