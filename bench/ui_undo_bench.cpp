// Speed of undo and redo and of recording steps, with the real window
// attached (offscreen), started on the sample working folder; and the
// memory a step holds, from the sample table to 91,000 rows.

#include <QApplication>
#include <QKeySequence>
#include <QScrollBar>
#include <QShortcut>
#include <filesystem>
#include <optional>

#include <benchmark/benchmark.h>

#include "OffscreenMain.h"
#include "SampleTables.h"
#include "application/EditHistory.h"
#include "ui/MainWindow.h"
#include "ui/DesignerForm.h"

namespace {

using namespace zr7;

// The window on the sample folder, as the program starts it.
struct Window {
    Window()
    {
        const auto saved = std::filesystem::current_path();
        std::filesystem::current_path(ZR7_EXAMPLES_DIR);
        window.emplace(form);
        form.FormCreate();
        std::filesystem::current_path(saved);
        range = window->findChild<QScrollBar*>("Range1955");
    }

    // The window's own shortcut for the keys, as a key press would run it.
    void Press(const QKeySequence& keys)
    {
        for (QShortcut* shortcut : window->findChildren<QShortcut*>())
            if (shortcut->key() == keys)
                emit shortcut->activated();
    }

    DesignerForm form;
    std::optional<MainWindow> window;
    QScrollBar* range = nullptr;
};

// One slider step as the user makes it, recorded in the history: synthesis,
// taper levels, graph, and the step merged into the slider's last one.
void BM_SliderStepRecorded(benchmark::State& bench)
{
    Window w;
    bool up = true;
    for (auto _ : bench) {
        w.range->triggerAction(up ? QAbstractSlider::SliderSingleStepAdd : QAbstractSlider::SliderSingleStepSub);
        up = !up;
    }
}
BENCHMARK(BM_SliderStepRecorded)->Unit(benchmark::kMicrosecond);

// The same step without the history: the handlers alone.
void BM_SliderStepHandlersOnly(benchmark::State& bench)
{
    Window w;
    bool up = true;
    for (auto _ : bench) {
        w.form.Act([&] { w.form.State.Range1955.SetPosition(w.form.State.Range1955.Position() + (up ? 1 : -1)); });
        up = !up;
    }
}
BENCHMARK(BM_SliderStepHandlersOnly)->Unit(benchmark::kMicrosecond);

// Ctrl+Z and Ctrl+Y in turn on a slider step: the table and slider put back,
// taper levels recalculated, graph redrawn, grids repainted.
void BM_UndoRedo(benchmark::State& bench)
{
    Window w;
    w.range->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bool back = true;
    for (auto _ : bench) {
        w.Press(back ? QKeySequence(Qt::CTRL | Qt::Key_Z) : QKeySequence(Qt::CTRL | Qt::Key_Y));
        back = !back;
    }
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMicrosecond);

// A cell edit recorded as a step on a table of the given number of TG rows:
// the copy of the table it holds, and how many such steps the history keeps
// within its memory limit.
void BM_CellEditStepRecorded(benchmark::State& bench)
{
    DesignerState state;
    bench::LoadSampleTables(state);
    bench::RepeatRows(state.GeneratorTable, static_cast<int>(bench.range(0)));
    EditHistory history(state, nullptr);
    int n = 0;
    for (auto _ : bench) {
        state.UserGestures.Begin(Gesture::CellEdit);
        ++n;
        state.GeneratorTable.SetCell(3, 1 + n % 50, std::to_string(n));
        state.UserGestures.End(Gesture::CellEdit);
    }
    // The newest step alone: one table beyond the one it started from.
    bench.counters["MB_per_step"] =
        static_cast<double>(MemoryBytes(state.GeneratorTable.Contents())) / (1024.0 * 1024.0);
    bench.counters["steps_kept"] = static_cast<double>(history.StepCount());
    bench.counters["MB_held"] = static_cast<double>(history.HeldBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_CellEditStepRecorded)->Arg(91)->Arg(10000)->Arg(91000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return zr7::bench::RunOffscreen<QApplication>(argc, argv);
}
