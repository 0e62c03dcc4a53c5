/*
 * Sets up and drives a real designer window for benchmarks, and counts what it paints. A Designer
 * redirects the settings, fills a temporary working folder, enters it, then creates the form and
 * window and waits until both focus and event queue have settled. TimedStep switches on a flag
 * shared by all PaintCounter objects, so painting done by Untimed, BetweenSteps or the setup stays
 * out of the counts. The current directory and XDG_CONFIG_HOME belong to the whole process, and
 * the destructors put them back.
 */
#include "DesignerWindow.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "ui/MainWindow.h"

namespace zr7::bench {

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zr7-bench-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in the buffer, so the path is taken from it only
    // afterwards.
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

PrivateSettings::PrivateSettings()
{
    // Copied before setenv, which may invalidate the pointer from getenv. A variable that was not
    // set leaves old_ empty and is removed again at the end, not set to an empty text.
    if (const char* old = std::getenv("XDG_CONFIG_HOME"))
        old_ = old;
    ::setenv("XDG_CONFIG_HOME", folder_.Path().c_str(), 1);
}

PrivateSettings::~PrivateSettings()
{
    if (old_)
        ::setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

WorkingFolder::WorkingFolder(int wires)
{
    const std::filesystem::path examples = ZR7_EXAMPLES_DIR;
    for (const char* name : {"GeneratorLevels.csv", "ZR75_tapering.ini"})
        std::filesystem::copy_file(examples / name, Path() / name);

    // The header line, then the sample's wires over and over.
    const std::string sample = ReadFile(examples / "WiringData.csv");
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < sample.size()) {
        size_t end = sample.find('\n', start);
        if (end == std::string::npos)
            end = sample.size();
        // Each line keeps its newline, so it can be written back unchanged; at a last line without
        // one, substr stops at the end of the text.
        lines.push_back(sample.substr(start, end + 1 - start));
        start = end + 1;
    }
    std::ofstream out(Path() / "WiringData.csv", std::ios::binary);
    out << lines.front();
    for (int wire = 0; wire < wires; ++wire)
        out << lines[1 + static_cast<size_t>(wire) % (lines.size() - 1)];
}

PaintCounter::PaintCounter()
{
    qApp->installEventFilter(this);
}

PaintCounter::~PaintCounter()
{
    qApp->removeEventFilter(this);
}

bool PaintCounter::eventFilter(QObject*, QEvent* event)
{
    if (counting && event->type() == QEvent::Paint) {
        ++Paints;
        for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
            Pixels += static_cast<int64_t>(rect.width()) * rect.height();
    }
    // False lets the event go on to its widget.
    return false;
}

void CountFrames(benchmark::State& bench, const PaintCounter& counter)
{
    bench.counters["paints"] = benchmark::Counter(static_cast<double>(counter.Paints), benchmark::Counter::kAvgIterations);
    bench.counters["kpixels"] =
        benchmark::Counter(static_cast<double>(counter.Pixels) / 1000.0, benchmark::Counter::kAvgIterations);
}

void Frame()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void UntilIdle()
{
    QCoreApplication::sendPostedEvents();
    // processEvents returns false once it handled nothing, which ends the loop.
    while (QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents))
        QCoreApplication::sendPostedEvents();
}

[[gnu::noinline]] void TimedStep(const std::function<void()>& event)
{
    PaintCounter::counting = true;
    event();
    Frame();
    PaintCounter::counting = false;
}

void BetweenSteps(benchmark::State& bench)
{
    // Read once per process; unset gives 0, hence no pause.
    static const int pause = qEnvironmentVariableIntValue("ZR7_BENCH_PAUSE_MS");
    if (pause <= 0)
        return;
    bench.PauseTiming();
    QEventLoop idle;
    QTimer::singleShot(pause, &idle, &QEventLoop::quit);
    idle.exec();
    bench.ResumeTiming();
}

void Untimed(benchmark::State& bench, const std::function<void()>& event)
{
    bench.PauseTiming();
    event();
    Frame();
    bench.ResumeTiming();
}

Designer::Designer(int wires) : folder_(wires), saved_(std::filesystem::current_path())
{
    std::filesystem::current_path(folder_.Path());
    form_.Errors.Show = [](const std::string&, const std::string& text) {
        std::fprintf(stderr, "error box: %s\n", text.c_str());
        std::abort();
    };
    window_ = std::make_unique<MainWindow>(form_);
    form_.FormCreate();
    input_.WaitUntilActive(*window_);
    UntilIdle();
}

Designer::~Designer()
{
    // The window goes while its form and working folder still exist, and the folder is left before
    // folder_ removes it.
    window_.reset();
    std::filesystem::current_path(saved_);
}

QTabBar& Designer::Tabs() const
{
    return *Child<QTabWidget>("PageControl1").findChild<QTabBar*>();
}

QPoint Designer::TabMiddle(int page) const
{
    return Tabs().tabRect(page).center();
}

void Designer::ShowPage(int page)
{
    input_.Move(Tabs(), TabMiddle(page));
    input_.Click(Tabs(), TabMiddle(page));
    Frame();
}

}  // namespace zr7::bench
