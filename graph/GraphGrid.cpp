#include "graph/GraphGrid.h"

#include <QColor>

#include "calc/NumberText.h"
#include "graph/GraphBitmap.h"
#include "graph/Colours.h"

namespace zr7 {

namespace {


// The grid spans y 0 to 280 and x 15 to the right edge; the y axis counts
// generator levels, 10 pixels per mV from level 0 at y = 270.
constexpr int kGridBottom = 280;
constexpr int kGridLeft = 15;
constexpr int kLevelZeroY = 270;

}  // namespace

void ClearGraph(GraphBitmap& graph)
{
    graph.SetFillColour(kGraphBackground);
    graph.FillRect(0, 0, graph.Width(), graph.Height());
    graph.SetPenCopyMode();
    graph.SetPenWidth(1);
    graph.SetTextColour(kGraphLabelText);
}

void DrawGraphGrid(GraphBitmap& graph)
{
    ClearGraph(graph);

    // Vertical lines, each from the grid's bottom up to (not including) y 0;
    // the line after the last one inside the picture is drawn too, off it.
    for (int i = 0;; ++i) {
        const int x = 20 + 5 * i;
        const bool major = i % 5 == 0;
        graph.SetPenColour(major ? kGraphMajorLine : kGraphMinorLine);
        graph.MoveTo(x, kGridBottom);
        graph.LineTo(x, 0);
        if (major)
            graph.TextOut(i < 10 ? x - 4 : x - 8, kGridBottom + 2, IntText(i));
        if (graph.Width() < x)
            break;
    }

    // Horizontal lines over them, up to the first one above the picture.
    for (int k = 0;; ++k) {
        const int y = kLevelZeroY - 10 * k;
        const bool major = k % 5 == 0;
        graph.SetPenColour(major ? kGraphMajorLine : kGraphMinorLine);
        graph.MoveTo(kGridLeft, y);
        graph.LineTo(graph.Width(), y);
        if (major)
            graph.TextOut(k < 10 ? 9 : 5, y - 7, IntText(k));
        if (y < 0)
            break;
    }
}

void ShowGraph(GraphBitmap& graph)
{
    graph.Show();
}

}  // namespace zr7
