// Speed of the graph: the designer redraws the plots on every mouse move
// over the graph and runs a full refresh after most edits.

#include <QByteArray>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "calc/NumberText.h"
#include "calc/TaperLevels.h"
#include "core/DesignerState.h"
#include "graph/GraphBitmap.h"
#include "graph/GraphCoordinates.h"
#include "graph/GraphGrid.h"
#include "graph/LevelPlots.h"
#include "graph/PointDragging.h"

namespace {

using namespace zr7;

// Tables shaped like the sample files: 91 TGs with levels from 4 to 25 mV in
// all columns, and 640 wires: key k of the 8' drawbar on TG k + 13, the other
// footages at their semitone offsets folded into TGs 1 to 91.
void FillSampleTables(DesignerState& state)
{
    CellTable& gen = state.GeneratorTable;
    gen.SetRowCount(92);
    for (int tg = 1; tg <= 91; ++tg) {
        gen.SetCell(0, tg, IntText(tg));
        const int hundredths = 400 + (tg * 2371) % 2101;  // 4.00 to 25.00
        for (int col = 1; col <= 7; ++col) {
            const int level = col == 2 ? 100 : hundredths + 7 * col;
            gen.SetCell(col, tg, LevelText(static_cast<Extended>(level) / 100));
        }
    }
    static const int offsets[kDrawbarCount] = {-12, 7, 0, 12, 19, 24, 28, 31, 36, -12};
    CellTable& taper = state.TaperTable;
    taper.SetRowCount(641);
    for (int drawbar = 0; drawbar < kDrawbarCount; ++drawbar)
        for (int key = 0; key < kRowsPerDrawbar; ++key) {
            const int row = drawbar * kRowsPerDrawbar + key + 1;
            taper.SetCell(0, row, IntText(row - 1));
            if (key >= kKeysPerDrawbar) {
                taper.SetCell(1, row, "0");
                taper.SetCell(2, row, "1");
                continue;
            }
            int tg = key + 13 + offsets[drawbar];
            while (tg < 1)
                tg += 12;
            while (tg > 91)
                tg -= 12;
            taper.SetCell(1, row, IntText(tg));
            taper.SetCell(2, row, IntText(1 + key % 3));
        }
    state.PageControl1.SetTabIndex(kPageTaperingLevels);
    state.ComboBoxDrawbarSelect.SetItemIndex(kShowAllDrawbars);
    CalcTaperLevels(state);
}

struct Designer {
    Designer()
    {
        FillSampleTables(state);
        // A refresh inside a drag, as the window's select-cell handler runs it.
        state.GeneratorTable.OnSelectCell = [this](int col, int row, bool&) {
            state.DragY = -1;
            state.HoverX = TgToGraphX(row);
            if (col >= 3)
                state.SelectedAge = col - 3;
            DrawGraphGrid(graph);
            RedrawGraph(state, graph, state.SelectedAge);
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
        RedrawGraph(d.state, d.graph, d.state.SelectedAge);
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
