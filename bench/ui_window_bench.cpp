// Speed of what the user waits for in the real window: the designer's
// widgets attached to the tables, the graph on its paint surface, every
// figure the user's event together with the frame it causes (the pending
// events processed, the widgets painted) in CPU time of the whole process.
// On the offscreen platform (the default) the events go straight to the
// widgets; on xcb (QT_QPA_PLATFORM=xcb, bench/x11.sh runs it under Xvfb) they
// go through the X server and the frame is sent to it, as in the user's
// window. The tables are the sample folder's, with the wiring repeated up to
// the number of wires in the benchmark's argument.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPaintEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "OffscreenMain.h"
#include "UserInput.h"
#include "core/DesignerState.h"
#include "application/FileChoices.h"
#include "files/LevelTableFiles.h"
#include "graph/GraphCoordinates.h"
#include "ui/DrawingBoxWidget.h"
#include "ui/GridView.h"
#include "ui/MainWindow.h"
#include "ui/DesignerForm.h"

namespace {

using namespace zr7;
using zr7::bench::UserInput;
using zr7::bench::WaitFor;

constexpr int kSampleWires = 640;

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A working folder with the sample files, its wiring repeated to the given
// number of wires; removed at the end.
class WorkingFolder {
public:
    explicit WorkingFolder(int wires)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zr7-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
        const std::filesystem::path examples = ZR7_EXAMPLES_DIR;
        for (const char* name : {"GeneratorLevels.csv", "ZR75_tapering.ini"})
            std::filesystem::copy_file(examples / name, path_ / name);

        // The header line, then the sample's wires over and over.
        const std::string sample = ReadFile(examples / "WiringData.csv");
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < sample.size()) {
            size_t end = sample.find('\n', start);
            if (end == std::string::npos)
                end = sample.size();
            lines.push_back(sample.substr(start, end + 1 - start));
            start = end + 1;
        }
        std::ofstream out(path_ / "WiringData.csv", std::ios::binary);
        out << lines.front();
        for (int wire = 0; wire < wires; ++wire)
            out << lines[1 + static_cast<size_t>(wire) % (lines.size() - 1)];
    }
    ~WorkingFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Counts the widgets painted in the timed steps, and the pixels they paint
// (a widget's pixels, and those of every widget behind them, count).
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int64_t Paints = 0;
    int64_t Pixels = 0;
    static inline bool counting = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (counting && event->type() == QEvent::Paint) {
            ++Paints;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                Pixels += static_cast<int64_t>(rect.width()) * rect.height();
        }
        return false;
    }
};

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

// The frame that follows an event: everything posted is processed, so the
// widgets that asked for a repaint are painted.
void Frame()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Processes events until none is left.
void UntilIdle()
{
    QCoreApplication::sendPostedEvents();
    while (QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents))
        QCoreApplication::sendPostedEvents();
}

// One timed step: the event, then its frame. Kept out of line, so that an
// instruction count can be taken of the steps alone:
//   valgrind --tool=callgrind --toggle-collect='*TimedStep*' ui_window_bench ...
[[gnu::noinline]] void TimedStep(const std::function<void()>& event)
{
    PaintCounter::counting = true;
    event();
    Frame();
    PaintCounter::counting = false;
}

// Between two steps: with ZR7_BENCH_PAUSE_MS set, the program idles that
// long, untimed, as between a user's keystrokes, so that each step starts
// with the caches as the other programs of the machine left them.
void BetweenSteps(benchmark::State& bench)
{
    static const int pause = qEnvironmentVariableIntValue("ZR7_BENCH_PAUSE_MS");
    if (pause <= 0)
        return;
    bench.PauseTiming();
    QEventLoop idle;
    QTimer::singleShot(pause, &idle, &QEventLoop::quit);
    idle.exec();
    bench.ResumeTiming();
}

// Runs an untimed step: the event and its frame.
void Untimed(benchmark::State& bench, const std::function<void()>& event)
{
    bench.PauseTiming();
    event();
    Frame();
    bench.ResumeTiming();
}

// The designer started in a working folder, as the program starts it, its
// window shown and active.
class Designer {
public:
    explicit Designer(int wires) : folder_(wires), saved_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder_.Path());
        form_.Errors.Show = [](const std::string&, const std::string& text) {
            fprintf(stderr, "error box: %s\n", text.c_str());
            std::abort();
        };
        window_ = std::make_unique<MainWindow>(form_);
        form_.FormCreate();
        input_.WaitUntilActive(*window_);
        UntilIdle();
    }
    ~Designer()
    {
        window_.reset();
        std::filesystem::current_path(saved_);
    }

    template <typename Widget>
    Widget& Child(const char* name) const
    {
        auto* widget = window_->findChild<Widget*>(QString::fromLatin1(name));
        if (!widget)
            std::abort();
        return *widget;
    }

    UserInput& Input() { return input_; }
    DesignerForm& Form() { return form_; }

    // The tab of a page, and its middle.
    QTabBar& Tabs() const { return *Child<QTabWidget>("PageControl1").findChild<QTabBar*>(); }
    QPoint TabMiddle(int page) const { return Tabs().tabRect(page).center(); }

    // Shows a page as the user does: a click on its tab.
    void ShowPage(int page)
    {
        input_.Move(Tabs(), TabMiddle(page));
        input_.Click(Tabs(), TabMiddle(page));
        Frame();
    }

private:
    WorkingFolder folder_;
    std::filesystem::path saved_;
    DesignerForm form_;
    std::unique_ptr<MainWindow> window_;
    UserInput input_;
};

void CountFrames(benchmark::State& bench, const PaintCounter& counter)
{
    bench.counters["paints"] = benchmark::Counter(static_cast<double>(counter.Paints), benchmark::Counter::kAvgIterations);
    bench.counters["kpixels"] =
        benchmark::Counter(static_cast<double>(counter.Pixels) / 1000.0, benchmark::Counter::kAvgIterations);
}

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
