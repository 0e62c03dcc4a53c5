// Speed of the graph: the designer redraws the plots on every mouse move
// over the graph and runs a full refresh after most edits.

#include <QByteArray>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "OffscreenMain.h"
#include "SampleTables.h"
#include "calc/TaperLevels.h"
#include "core/DesignerState.h"
#include "graph/GeneratorCellSelection.h"
#include "graph/GraphBitmap.h"
#include "graph/GraphCoordinates.h"
#include "graph/GraphGrid.h"
#include "graph/LevelPlots.h"
#include "graph/PointDragging.h"

namespace {

using namespace zr7;

// The sample folder's tables, shown on the "Tapering Levels" page with all
// drawbars, so that every pass of a redraw runs.
void FillSampleTables(DesignerState& state)
{
    zr7::bench::LoadSampleTables(state);
    state.Pages.SetTabIndex(kPageTaperingLevels);
    state.ComboBoxDrawbarSelect.SetItemIndex(kShowAllDrawbars);
    CalcTaperLevels(state);
}

struct Designer {
    Designer()
    {
        FillSampleTables(state);
        // A refresh inside a drag: the window's select-cell handler.
        state.GeneratorTable.OnSelectCell = [this](int col, int row, bool&) {
            SelectGeneratorCell(state, graph, col, row);
        };
        graph.OnShow = [this](const QImage& image) { shown = image.constBits(); };
        DrawGraphGrid(graph);
        RedrawGraph(state, graph, 0);
    }
    DesignerState state;
    GraphBitmap graph;
    const uchar* shown = nullptr;
};

void BM_FullRefresh(benchmark::State& bench)
{
    Designer d;
    for (auto _ : bench) {
        CalcTaperLevels(d.state);
        DrawGraphGrid(d.graph);
        RedrawGraph(d.state, d.graph, d.state.SelectedSet);
        benchmark::DoNotOptimize(d.shown);
    }
}
BENCHMARK(BM_FullRefresh)->Unit(benchmark::kMicrosecond);

void BM_CalcTaperLevels(benchmark::State& bench)
{
    Designer d;
    for (auto _ : bench)
        CalcTaperLevels(d.state);
}
BENCHMARK(BM_CalcTaperLevels)->Unit(benchmark::kMicrosecond);

void BM_DrawGraphGrid(benchmark::State& bench)
{
    Designer d;
    for (auto _ : bench) {
        DrawGraphGrid(d.graph);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawGraphGrid)->Unit(benchmark::kMicrosecond);

void BM_RedrawGraph(benchmark::State& bench)
{
    Designer d;
    for (auto _ : bench) {
        RedrawGraph(d.state, d.graph, 0);
        benchmark::DoNotOptimize(d.shown);
    }
}
BENCHMARK(BM_RedrawGraph)->Unit(benchmark::kMicrosecond);

// Hovering: the pointer sweeps across the graph without a button.
void BM_MouseMoveHover(benchmark::State& bench)
{
    Designer d;
    int x = 0;
    for (auto _ : bench) {
        DrawingBoxMouseMove(d.state, d.graph, false, x, 150);
        x = (x + 7) % 481;
        benchmark::DoNotOptimize(d.shown);
    }
}
BENCHMARK(BM_MouseMoveHover)->Unit(benchmark::kMicrosecond);

// Dragging one TG up and down: each step writes its level.
void BM_MouseMoveDrag(benchmark::State& bench)
{
    Designer d;
    DrawingBoxMouseMove(d.state, d.graph, false, TgToGraphX(40), 150);
    int y = 20;
    for (auto _ : bench) {
        DrawingBoxMouseMove(d.state, d.graph, true, TgToGraphX(40), y);
        y = y >= 260 ? 20 : y + 3;
        benchmark::DoNotOptimize(d.shown);
    }
}
BENCHMARK(BM_MouseMoveDrag)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return zr7::bench::RunOffscreen<QGuiApplication>(argc, argv);
}
