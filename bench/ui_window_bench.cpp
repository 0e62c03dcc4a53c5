// Speed of what the user waits for in the real window: the designer's
// widgets (offscreen platform) are attached to the tables and the graph is
// copied to its paint surface, and every figure counts the handler together
// with the frame it causes (the pending events processed, the widgets
// painted). The tables are the sample folder's, with the wiring repeated up
// to the number of wires in the benchmark's argument.

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "OffscreenMain.h"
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

// Counts the widgets painted in the timed steps.
class PaintCounter : public QObject {
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    int64_t Paints = 0;
    static inline bool counting = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (counting && event->type() == QEvent::Paint)
            ++Paints;
        return false;
    }
};

// The frame that follows an event: everything posted is processed, so the
// widgets that asked for a repaint are painted.
void Frame()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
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

// The designer started in a working folder, as the program starts it.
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
        Frame();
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

    void ShowPage(int page)
    {
        Child<QTabWidget>("PageControl1").setCurrentIndex(page);
        Frame();
    }
    void SwitchPage(int page) { Child<QTabWidget>("PageControl1").setCurrentIndex(page); }

    static void Key(QWidget& target, int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(&target, &release);
    }

    DesignerForm& Form() { return form_; }

private:
    WorkingFolder folder_;
    std::filesystem::path saved_;
    DesignerForm form_;
    std::unique_ptr<MainWindow> window_;
};

void CountFrames(benchmark::State& bench, const PaintCounter& counter)
{
    bench.counters["paints"] = benchmark::Counter(static_cast<double>(counter.Paints), benchmark::Counter::kAvgIterations);
}

// Typing into the widget: a digit, then Backspace, and so on; every key
// recalculates the taper levels and redraws the graph.
void TypeDigitsAndBackspaces(benchmark::State& bench, QWidget& target)
{
    PaintCounter counter;
    bool digit = true;
    for (auto _ : bench) {
        TimedStep([&] {
            if (digit)
                Designer::Key(target, Qt::Key_5, QStringLiteral("5"));
            else
                Designer::Key(target, Qt::Key_Backspace);
        });
        digit = !digit;
    }
    CountFrames(bench, counter);
}

// Typing in a level cell of the generator grid.
void BM_KeyInGeneratorCell(benchmark::State& bench)
{
    Designer d(static_cast<int>(bench.range(0)));
    auto& grid = d.Child<GridView>("StringGridGeneratorLevels");
    d.Form().Act([&] { d.Form().State.GeneratorTable.UserSelectCell(4, 40); });
    Designer::Key(grid, Qt::Key_F2);
    Frame();
    TypeDigitsAndBackspaces(bench, *grid.Editor());
}

// Typing in the filter factor field on "Tapering Levels".
void BM_KeyInFilterFactor(benchmark::State& bench)
{
    Designer d(static_cast<int>(bench.range(0)));
    d.ShowPage(kPageTaperingLevels);
    auto& field = d.Child<QLineEdit>("EditFilterFac");
    field.setFocus();
    Designer::Key(field, Qt::Key_End);
    Frame();
    TypeDigitsAndBackspaces(bench, field);
}

void SendMouse(QWidget& box, QEvent::Type type, int x, int y, Qt::MouseButtons held)
{
    const QPointF pos(x, y);
    QMouseEvent event(type, pos, box.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QApplication::sendEvent(&box, &event);
}

// Mouse events of one kind over TG 40 of the graph, up and down, on the page
// given; before them the pointer has come over the TG, with the button held
// when held is set.
void MouseOverTg40(benchmark::State& bench, int page, QEvent::Type type, Qt::MouseButtons held)
{
    Designer d(static_cast<int>(bench.range(0)));
    d.ShowPage(page);
    auto& box = d.Child<DrawingBoxWidget>("DrawingBox");
    const int x = TgToGraphX(40);
    SendMouse(box, QEvent::MouseMove, x, 150, Qt::NoButton);
    if (held != Qt::NoButton)
        SendMouse(box, QEvent::MouseMove, x, 140, held);
    Frame();
    PaintCounter counter;
    int y = 20;
    for (auto _ : bench) {
        TimedStep([&] { SendMouse(box, type, x, y, held); });
        y = y >= 260 ? 20 : y + 3;
    }
    CountFrames(bench, counter);
}

// One step of dragging a TG's level in the graph, on the page in the second
// argument; the first step has moved the generator grid's row already.
void BM_DragStep(benchmark::State& bench)
{
    MouseOverTg40(bench, static_cast<int>(bench.range(1)), QEvent::MouseMove, Qt::LeftButton);
}

// Releasing the button at the end of a drag: the taper levels are
// recalculated.
void BM_DragRelease(benchmark::State& bench)
{
    MouseOverTg40(bench, kPageTaperingLevels, QEvent::MouseButtonRelease, Qt::NoButton);
}

// Switching from "Generator Levels" to "Tapering Levels" (the way back is
// not timed).
void BM_SwitchToTaperingLevels(benchmark::State& bench)
{
    Designer d(static_cast<int>(bench.range(0)));
    PaintCounter counter;
    for (auto _ : bench) {
        TimedStep([&] { d.SwitchPage(kPageTaperingLevels); });
        bench.PauseTiming();
        d.ShowPage(kPageGeneratorLevels);
        bench.ResumeTiming();
    }
    CountFrames(bench, counter);
}

// Loading the two level tables, with the grids showing them.
void BM_LoadLevelTables(benchmark::State& bench)
{
    Designer d(static_cast<int>(bench.range(0)));
    for (auto _ : bench) {
        TimedStep([&] { d.Form().Act([&] { LoadLevelTables(d.Form().State, "GeneratorLevels.csv"); }); });
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int wires : {kSampleWires, 10000, 100000})
        b->Arg(wires);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_KeyInGeneratorCell)->Apply(Sizes);
BENCHMARK(BM_KeyInFilterFactor)->Apply(Sizes);
BENCHMARK(BM_DragStep)
    ->ArgsProduct({{kSampleWires, 100000}, {kPageGeneratorLevels, kPageTaperingLevels}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragRelease)->Arg(kSampleWires)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchToTaperingLevels)->Apply(Sizes);
BENCHMARK(BM_LoadLevelTables)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv)
{
    return zr7::bench::RunOffscreen<QApplication>(argc, argv);
}
