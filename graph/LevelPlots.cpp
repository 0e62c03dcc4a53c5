#include "graph/LevelPlots.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "calc/Extended.h"
#include "calc/NumberText.h"
#include "calc/TaperTableView.h"
#include "core/TableLayout.h"
#include "core/DesignerState.h"
#include "graph/GraphBitmap.h"
#include "graph/Colours.h"
#include "graph/GraphCoordinates.h"
#include "graph/GraphGrid.h"

namespace zr7 {

namespace {

// The reference column "Ref B3", as an offset from the first set column.
constexpr int kReferenceOffset = kReferenceColumn - kFirstSetColumn;

// The point's box, worked out wide: a point saturated at the edge of the int
// range stays off the picture instead of wrapping round into a box that
// spans it.
void DrawPoint(GraphBitmap& graph, int x, int y, int radius)
{
    // With x at 2147483647 and a radius of 3 the right edge is 2147483650, which fits in 64 bits
    // but would overflow an int.
    const int64_t x64 = x;
    const int64_t y64 = y;
    graph.Ellipse(SaturateToInt(x64 - radius), SaturateToInt(y64 - radius), SaturateToInt(x64 + radius),
                  SaturateToInt(y64 + radius));
}

}  // namespace

void PlotGeneratorPoints(DesignerState& state, GraphBitmap& graph, const PlotPass& pass, int columnOffset,
                         const QColor& colour)
{
    CellTable& table = state.GeneratorTable;
    const int column = SetColumn(columnOffset);
    for (int tg = kFirstGraphTg; tg <= kLastGraphTg; ++tg) {
        const double level = StoreDouble(TextToRealOr(table.Cell(column, tg), 0));
        const int x = TgToGraphX(tg);
        const int y = GeneratorLevelToGraphY(level);
        if (IsTgUnderX(tg, state.HoverX)) {
            const QColor& mark = state.DragY > 0 ? kGraphDragged : kGraphHighlight;
            graph.SetPenColour(mark);
            graph.SetFillColour(mark);
            state.SelectedTg = tg;
            state.EditTGnum.SetText(IntText(tg));
            state.EditTGlevel.SetText(RealText(level));
        } else {
            graph.SetPenColour(colour);
            graph.SetFillColour(kGraphPointInside);
        }
        DrawPoint(graph, x, y, pass.Radius);
    }

    if (state.DragY <= 0 || columnOffset < 0)
        return;
    const double level = GraphYToLevel(state.DragY);
    state.EditTGlevel.SetText(RealText(level));
    const int tg = state.SelectedTg;
    if (tg > 0 && tg < table.RowCount()) {
        // Moving the row runs the grid's select-cell and click handlers here;
        // the select-cell handler ends the drag state and refreshes the graph.
        table.SetRow(tg);
        table.SetCell(column, tg, RealText(level));
    }
}

void PlotTaperPoints(DesignerState& state, GraphBitmap& graph, const PlotPass& pass, int drawbar, int set,
                     const QColor& colour)
{
    if (drawbar != pass.ChosenDrawbar && !pass.ShowAll)
        return;
    const TaperTableView taper(state.TaperTable);
    for (int key = 0; key < kKeysPerDrawbar; ++key) {
        const WireView wire = taper.Wire(drawbar, key);
        const int tg = wire.Tg();
        const QColor& mark = tg == state.SelectedTg ? kGraphHighlight : colour;
        graph.SetPenColour(mark);
        graph.SetFillColour(mark);
        const int x = TgToGraphX(tg);
        const double level = StoreDouble(wire.LevelAsReal(set));
        DrawPoint(graph, x, TaperLevelToGraphY(level), pass.Radius);
    }
}

void RedrawGraph(DesignerState& state, GraphBitmap& graph, int set)
{
    PlotPass pass;
    pass.Radius = 2;
    PlotGeneratorPoints(state, graph, pass, kReferenceOffset, kGraphReferenceColour);
    pass.Radius = 3;
    PlotGeneratorPoints(state, graph, pass, set, kGraphSetColour);
    if (state.Pages.TabIndex() == kPageTaperingLevels) {
        pass.Radius = 2;
        pass.ChosenDrawbar = state.ComboBoxDrawbarSelect.ItemIndex();
        pass.ShowAll = pass.ChosenDrawbar == kShowAllDrawbars;
        // The 16' drawbar last, so that it lies on top.
        for (int drawbar = kDrawbarCount - 1; drawbar >= 0; --drawbar)
            PlotTaperPoints(state, graph, pass, drawbar, set, DrawbarColour(drawbar));
    }
    ShowGraph(graph);
}

}  // namespace zr7
