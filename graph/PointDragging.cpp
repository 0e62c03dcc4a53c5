/*
 * Turns mouse moves and releases on the graph into HoverX and DragY, then leaves it to RedrawGraph
 * to pick the TG or write the level; a DragY of zero or less means no drag.
 */
#include "graph/PointDragging.h"

#include "calc/TaperLevels.h"
#include "core/DesignerState.h"
#include "graph/LevelPlots.h"

namespace zr7 {

void DrawingBoxMouseMove(DesignerState& state, GraphBitmap& graph, bool leftButtonHeld, int x, int y)
{
    if (state.Pages.TabIndex() > kPageTaperingLevels)
        return;
    if (leftButtonHeld) {
        // HoverX stays: the TG picked before the press is the one dragged.
        state.DragY = y;
    } else {
        state.DragY = -1;
        state.HoverX = x;
    }
    RedrawGraph(state, graph, state.SelectedSet);
}

void DrawingBoxMouseUp(DesignerState& state, GraphBitmap& graph, int x, int y)
{
    if (state.Pages.TabIndex() > kPageTaperingLevels)
        return;
    state.HoverX = x;
    state.DragY = y;
    // This redraw writes the dragged level, which CalcTaperLevels then works from; the second
    // redraw shows the results.
    RedrawGraph(state, graph, state.SelectedSet);
    CalcTaperLevels(state);
    RedrawGraph(state, graph, state.SelectedSet);
    state.DragY = -1;
}

}  // namespace zr7
