#pragma once

namespace zr7 {

struct DesignerState;
class GraphBitmap;

// The graph's mouse events, in graph pixels; ignored on the "Tools" page.
// A move with the left button held drags the TG picked before the press to
// the height y; without it the highlight follows x. A release (any button)
// sets the level of the TG under x (or the last one highlighted) to the
// height y when y > 0, recalculates the taper levels and ends the drag.
void DrawingBoxMouseMove(DesignerState& state, GraphBitmap& graph, bool leftButtonHeld, int x, int y);
void DrawingBoxMouseUp(DesignerState& state, GraphBitmap& graph, int x, int y);

}  // namespace zr7
