// The listening panel's "Measure a recording…" in the real window, as the
// user waits for it: the designer on the sample folder with its panel shown,
// the recording dialog answered with zr7-taper render's default run (61 keys
// in 30.5 s at 48 kHz, FLAC), from the click until the measured curve is on
// the panel. Wall time is the benchmark's time; the counters give the CPU
// time of the window's thread (what the window cannot do meanwhile), of the
// whole process, and the peak memory before the first measurement and after
// the runs. The first measurement
// of a process loads the measurement's module, with libsndfile and FFTW.

#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "OffscreenMain.h"
#include "ui/DesignerForm.h"
#include "ui/MainWindow.h"
#include "ui/MeasureControls.h"

extern char** environ;

namespace {

using namespace zr7;

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double PeakMb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// The working folder with the sample files and the rendered run, the
// designer's window on it with the panel shown; made once.
struct Designer {
    std::filesystem::path Folder;
    std::string Recording;
    DesignerForm Form;
    std::unique_ptr<MainWindow> Window;
    MeasureControls* Controls = nullptr;
    double PeakBeforeMb = 0;

    Designer()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zr7-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        Folder = pattern;
        const std::filesystem::path examples = ZR7_EXAMPLES_DIR;
        for (const char* name : {"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"})
            std::filesystem::copy_file(examples / name, Folder / name);
        // The panel's settings of the run's own: shown, as at a first start.
        ::setenv("XDG_CONFIG_HOME", (Folder / "config").c_str(), 1);
        Recording = (Folder / "run.flac").string();
        const std::string dir = Folder.string();
        const char* arguments[] = {ZR7_TAPER_PATH, "render", "--dir", dir.c_str(), "-o", Recording.c_str(), nullptr};
        pid_t child = 0;
        int status = 0;
        if (::posix_spawn(&child, ZR7_TAPER_PATH, nullptr, nullptr, const_cast<char**>(arguments), environ) != 0 ||
            ::waitpid(child, &status, 0) != child || status != 0)
            std::abort();
        std::filesystem::current_path(Folder);
        Window = std::make_unique<MainWindow>(Form);
        Form.FormCreate();
        QCoreApplication::processEvents();
        Form.State.RecordingDialog.Run = [this](FileDialog& dialog) {
            dialog.FileName = Recording;
            return true;
        };
        Controls = Window->findChild<MeasureControls*>(QStringLiteral("ListenMeasure"));
        if (!Controls)
            std::abort();
        PeakBeforeMb = PeakMb();
    }
    ~Designer()
    {
        Window.reset();
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
};

Designer& TheDesigner()
{
    static Designer* designer = new Designer;
    return *designer;
}

void Measure(benchmark::State& state)
{
    Designer& designer = TheDesigner();
    auto* button = designer.Window->findChild<QPushButton*>(QStringLiteral("ButtonMeasureRecording"));
    double windowCpu = 0;
    double processCpu = 0;
    for (auto _ : state) {
        const double thread = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const double process = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        button->click();
        while (designer.Controls->Measuring())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        windowCpu += CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - thread;
        processCpu += CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - process;
        if (!designer.Form.Measured)
            state.SkipWithError("nothing measured");
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["window_thread_cpu_ms"] = windowCpu / runs * 1e3;
    state.counters["process_cpu_ms"] = processCpu / runs * 1e3;
    state.counters["peak_mb"] = PeakMb();
    state.counters["peak_before_mb"] = designer.PeakBeforeMb;
}

// The first measurement of the process, the module loaded with it.
BENCHMARK(Measure)->Name("FirstMeasurement")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Measure)->Name("Measurement")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return zr7::bench::RunOffscreen<QApplication>(argc, argv);
}
