// Speed of what the user waits for in the real window: the designer's
// widgets attached to the tables, the graph on its paint surface, every
// figure the user's event together with the frame it causes (the pending
// events processed, the widgets painted) in CPU time of the whole process.
// On the offscreen platform (the default) the events go straight to the
// widgets; on xcb (QT_QPA_PLATFORM=xcb, bench/x11.sh runs it under Xvfb) they
// go through the X server and the frame is sent to it, as in the user's
// window. The tables are the sample folder's, with the wiring repeated up to
// the number of wires in the benchmark's argument; the listening panel is
// shown, as at a first start, and silent (ui_listen_bench plays it).

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "DesignerWindow.h"
#include "OffscreenMain.h"
#include "UserInput.h"
#include "core/DesignerState.h"
#include "application/FileChoices.h"
#include "graph/GraphCoordinates.h"
#include "ui/DrawingBoxWidget.h"
#include "ui/GridView.h"
#include "ui/MainWindow.h"
#include "ui/DesignerForm.h"

namespace {

using namespace zr7;
using namespace zr7::bench;

// Tells whether the graph's surface has been painted with a picture.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(DrawingBoxWidget& box) : box_(box) { box_.installEventFilter(this); }
    ~PaintWatch() override { box_.removeEventFilter(this); }
    bool Painted() const { return painted_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !box_.Image().isNull())
            painted_ = true;
        return false;
    }

private:
    DrawingBoxWidget& box_;
    bool painted_ = false;
};

// Typing into the widget with the keyboard focus: a digit, then Backspace,
// and so on; every key recalculates the taper levels and redraws the graph.
void TypeDigitsAndBackspaces(benchmark::State& bench, Designer& d, QWidget& target)
{
    PaintCounter counter;
    bool digit = true;
    for (auto _ : bench) {
        TimedStep([&] { d.Input().Key(target, digit ? Qt::Key_5 : Qt::Key_Backspace); });
        digit = !digit;
        BetweenSteps(bench);
    }
    CountFrames(bench, counter);
}

// Typing in a level cell of the generator grid.
void BM_KeyInGeneratorCell(benchmark::State& bench)
{
    Designer d(static_cast<int>(bench.range(0)));
    auto& grid = d.Child<GridView>("StringGridGeneratorLevels");
    d.Form().Act([&] { d.Form().State.GeneratorTable.UserSelectCell(4, 40); });
    grid.setFocus();
    d.Input().Key(grid, Qt::Key_F2);
    Frame();
    TypeDigitsAndBackspaces(bench, d, *grid.Editor());
}

// Typing in the filter factor field on "Tapering Levels".
void BM_KeyInFilterFactor(benchmark::State& bench)
{
    Designer d(static_cast<int>(bench.range(0)));
    d.ShowPage(kPageTaperingLevels);
    auto& field = d.Child<QLineEdit>("EditFilterFac");
    field.setFocus();
    d.Input().Key(field, Qt::Key_End);
    Frame();
    TypeDigitsAndBackspaces(bench, d, field);
}

// The pointer over TG 40 of the graph, on the page given.
struct OverTg40 {
    OverTg40(benchmark::State& bench, int page)
        : d(static_cast<int>(bench.range(0))), box(d.Child<DrawingBoxWidget>("DrawingBox")), x(TgToGraphX(40))
    {
        d.ShowPage(page);
        d.Input().Move(box, QPoint(x, 150));
        Frame();
    }
    Designer d;
    DrawingBoxWidget& box;
    int x;
};

// One step of dragging a TG's level in the graph, up and down, on the page
// in the second argument; the first step has moved the generator grid's row
// already.
void BM_DragStep(benchmark::State& bench)
{
    OverTg40 over(bench, static_cast<int>(bench.range(1)));
    UserInput& input = over.d.Input();
    input.Press(over.box, QPoint(over.x, 150));
    input.Move(over.box, QPoint(over.x, 140));
    Frame();
    PaintCounter counter;
    int y = 20;
    for (auto _ : bench) {
        TimedStep([&] { input.Move(over.box, QPoint(over.x, y)); });
        y = y >= 260 ? 20 : y + 3;
        BetweenSteps(bench);
    }
    CountFrames(bench, counter);
    input.Release(over.box, QPoint(over.x, y));
}

// Releasing the button at the end of a drag: the taper levels are
// recalculated. The press before it is not timed.
void BM_DragRelease(benchmark::State& bench)
{
    OverTg40 over(bench, kPageTaperingLevels);
    UserInput& input = over.d.Input();
    PaintCounter counter;
    int y = 20;
    for (auto _ : bench) {
        Untimed(bench, [&] {
            input.Move(over.box, QPoint(over.x, y));
            input.Press(over.box, QPoint(over.x, y));
        });
        TimedStep([&] { input.Release(over.box, QPoint(over.x, y)); });
        y = y >= 260 ? 20 : y + 3;
        BetweenSteps(bench);
    }
    CountFrames(bench, counter);
}

// A click on the tab of "Tapering Levels" on "Generator Levels" (the way
// back is not timed).
void BM_SwitchToTaperingLevels(benchmark::State& bench)
{
    Designer d(static_cast<int>(bench.range(0)));
    UserInput& input = d.Input();
    QTabBar& tabs = d.Tabs();
    PaintCounter counter;
    for (auto _ : bench) {
        Untimed(bench, [&] { input.Move(tabs, d.TabMiddle(kPageTaperingLevels)); });
        TimedStep([&] { input.Click(tabs, d.TabMiddle(kPageTaperingLevels)); });
        Untimed(bench, [&] {
            input.Move(tabs, d.TabMiddle(kPageGeneratorLevels));
            input.Click(tabs, d.TabMiddle(kPageGeneratorLevels));
        });
        BetweenSteps(bench);
    }
    CountFrames(bench, counter);
}

// Loading the two level tables, with the grids showing them.
void BM_LoadLevelTables(benchmark::State& bench)
{
    Designer d(static_cast<int>(bench.range(0)));
    for (auto _ : bench) {
        TimedStep([&] { d.Form().Act([&] { LoadLevelTables(d.Form().State, "GeneratorLevels.csv"); }); });
        BetweenSteps(bench);
    }
}

// The start-up from the files to the painted window, in a process whose Qt
// is up already: the window made, the files read, the taper levels
// calculated, the window shown and painted, until nothing is left to do.
void BM_StartUp(benchmark::State& bench)
{
    PrivateSettings settings;
    WorkingFolder folder(static_cast<int>(bench.range(0)));
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    PaintCounter counter;
    for (auto _ : bench) {
        PaintCounter::counting = true;
        auto form = std::make_unique<DesignerForm>();
        auto window = std::make_unique<MainWindow>(*form);
        {
            // Shown means painted: the graph is on the screen.
            PaintWatch graph(*window->findChild<DrawingBoxWidget*>());
            form->FormCreate();
            WaitFor([&] { return graph.Painted(); }, "the first paint of the graph");
        }
        UntilIdle();
        PaintCounter::counting = false;
        bench.PauseTiming();
        window.reset();
        form.reset();
        UntilIdle();
        bench.ResumeTiming();
    }
    CountFrames(bench, counter);
    std::filesystem::current_path(saved);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int wires : {kSampleWires, 10000, 100000})
        b->Arg(wires);
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
}

BENCHMARK(BM_KeyInGeneratorCell)->Apply(Sizes);
BENCHMARK(BM_KeyInFilterFactor)->Apply(Sizes);
BENCHMARK(BM_DragStep)
    ->ArgsProduct({{kSampleWires, 10000, 100000}, {kPageGeneratorLevels, kPageTaperingLevels}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_DragRelease)->Apply(Sizes);
BENCHMARK(BM_SwitchToTaperingLevels)->Apply(Sizes);
BENCHMARK(BM_LoadLevelTables)->Apply(Sizes);
BENCHMARK(BM_StartUp)->Arg(kSampleWires)->Arg(100000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv)
{
    return zr7::bench::RunOffscreen<QApplication>(argc, argv);
}
