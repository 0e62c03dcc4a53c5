#pragma once

#include <QColor>

#include "core/DesignerState.h"

namespace zr7 {

class GraphBitmap;

// What the passes of one RedrawGraph call share: the point radius and the
// drawbar filter. Each call has its own, so a redraw that runs inside
// another (a drag that moves the generator grid's row) leaves the outer
// call's values alone.
struct PlotPass {
    int Radius = 2;
    int ChosenDrawbar = kShowAllDrawbars;
    bool ShowAll = true;
};

// Plots over the present picture: the "Ref B3" levels, the levels of the set
// and,
// on the "Tapering Levels" page, the taper levels of the chosen drawbars;
// highlights the TG under HoverX, shows its number and level in EditTGnum and
// EditTGlevel, applies a drag (DragY > 0) to that TG's level in the set, and
// shows the picture.
void RedrawGraph(DesignerState& state, GraphBitmap& graph, int set);

// One generator pass over the column that lies columnOffset columns right of
// the first set column (a set's own column for a set, a negative offset for
// the fixed columns), rows 1 to 91 (TG n in row n). A pass over a set's
// column applies a pending drag: the
// level of the drag height goes into EditTGlevel and, for a TG of the table,
// the generator grid's current row moves to it (its handlers run inside) and
// the cell takes the level.
void PlotGeneratorPoints(DesignerState& state, GraphBitmap& graph, const PlotPass& pass, int columnOffset,
                         const QColor& colour);

// One drawbar block of the taper pass: the drawbar's 61 wires with their
// taper levels in the set, the points of the selected TG white. Nothing
// unless the drawbar is the chosen one or all are shown.
void PlotTaperPoints(DesignerState& state, GraphBitmap& graph, const PlotPass& pass, int drawbar, int set,
                     const QColor& colour);

}  // namespace zr7
