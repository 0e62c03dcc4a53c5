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

// Plots over the present picture: the "Ref B3" levels, the levels of set
// setIndex (column setIndex + 3; -1 plots column 2 and applies no drag) and,
// on the "Tapering Levels" page, the taper levels of the chosen drawbars;
// highlights the TG under HoverX, shows its number and level in EditTGnum and
// EditTGlevel, applies a drag (DragY > 0) to that TG's level in the set, and
// shows the picture.
void RedrawGraph(DesignerState& state, GraphBitmap& graph, int setIndex);

// One generator pass over column columnOffset + 3, rows 1 to 91 (TG n in row
// n). A pass with a column offset of 0 or more applies a pending drag: the
// level of the drag height goes into EditTGlevel and, for a TG of the table,
// the generator grid's current row moves to it (its handlers run inside) and
// the cell takes the level.
void PlotGeneratorPoints(DesignerState& state, GraphBitmap& graph, const PlotPass& pass, int columnOffset,
                         const QColor& color);

// One drawbar block of the taper pass: rows 64 d + 1 to 64 d + 61 with the
// taper levels of set setIndex, the points of the selected TG white. Nothing
// unless the drawbar is the chosen one or all are shown.
void PlotTaperPoints(DesignerState& state, GraphBitmap& graph, const PlotPass& pass, int drawbar, int setIndex,
                     const QColor& color);

// The colour of a drawbar's taper points (drawbar index 0 to 9).
QColor DrawbarColor(int drawbar);

}  // namespace zr7
