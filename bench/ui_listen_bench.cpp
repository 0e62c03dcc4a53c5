// What the user of the "Listen" page waits for with a real sound server
// attached: JACK with its dummy driver, which keeps real time, started here
// under a private name. The window runs on the offscreen platform with the
// sample folder; its page plays through JACK.
//
//   BM_FirstKeyOpensTheOutput   the first key press, which asks the output's
//                               thread to open the output (JACK, or
//                               PulseAudio with a null sink); until it
//                               plays is a counter
//   BM_KeyToFirstSample         a key press until its first sample reaches
//                               another JACK client; the output's latency
//                               after that is a counter
//   BM_DragWhileAChordSounds    60 s of dragging a level in the graph while
//                               a chord sounds: the time per step and
//                               RtAudio's underflow flags
//   BM_KeyInGeneratorCell       a key typed into a level cell while the page
//                               follows the levels and a chord sounds
//   BM_IdleAfterTheLastKey      the seconds after the last key is let go:
//                               wake-ups and CPU of the whole process, and
//                               of it without JACK's process threads,
//                               through PulseAudio without a JACK server (0)
//                               and through JACK with the MIDI input on it (1)
//   BM_FirstKeyAfterIdle        a key after the panel paused the output,
//                               until its first sample reaches PulseAudio's
//                               null sink's monitor (0) or another JACK
//                               client (1)
//   BM_MidiStreamIntoTheWindow  MIDI notes streaming into the panel's input
//                               from another JACK client for 10 s, at the
//                               rate given: the CPU of the window's thread
//                               and of the process, and JACK's xruns

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>

#include <RtAudio.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <unistd.h>

#include "BenchServers.h"
#include "MonitorListener.h"
#include "OffscreenMain.h"
#include "ProcessCost.h"
#include "audio/JackTestClient.h"
#include "audio/SoundServers.h"
#include "graph/GraphCoordinates.h"
#include "ui/DesignerForm.h"
#include "ui/DrawingBoxWidget.h"
#include "ui/GridView.h"
#include "ui/KeyboardStrip.h"
#include "ui/ListenPanel.h"
#include "ui/MainWindow.h"
#include "ui/MidiControls.h"

namespace {

using namespace zr7;
using Clock = std::chrono::steady_clock;

void Frame()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The designer in a working folder with the sample files, its "Listen" page
// shown and set to play through JACK (or the default output, PulseAudio).
class Designer {
public:
    explicit Designer(bool jack = true)
        : folder_("zr7-bench"), settings_("zr7-bench-settings"), saved_(std::filesystem::current_path())
    {
        bench::Jack();
        bench::Pulse();
        ::setenv("XDG_CONFIG_HOME", settings_.Path().c_str(), 1);
        const std::filesystem::path examples = ZR7_EXAMPLES_DIR;
        for (const char* name : {"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"})
            std::filesystem::copy_file(examples / name, folder_.Path() / name);
        std::filesystem::current_path(folder_.Path());
        form_.Errors.Show = [](const std::string&, const std::string& text) {
            fprintf(stderr, "error box: %s\n", text.c_str());
            std::abort();
        };
        window_ = std::make_unique<MainWindow>(form_);
        form_.FormCreate();
        page_ = &window_->Panel();
        window_->ShowPanel(true);
        window_->show();
        Frame();
        auto* output = window_->findChild<QComboBox*>("ComboBoxOutput");
        output->setCurrentIndex(jack ? 1 : 0);
        emit output->activated(jack ? 1 : 0);
    }
    ~Designer()
    {
        window_.reset();
        std::filesystem::current_path(saved_);
    }

    void ShowPage(int page)
    {
        window_->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(page);
        Frame();
    }

    KeyboardStrip& Keyboard() const { return *window_->findChild<KeyboardStrip*>("ListenKeyboard"); }
    ListenPanel& Page() const { return *page_; }
    DesignerForm& Form() { return form_; }
    template <typename Widget>
    Widget& Child(const char* name) const
    {
        return *window_->findChild<Widget*>(QString::fromLatin1(name));
    }

    void MouseOnKey(QEvent::Type type, int key) const
    {
        const QPointF pos(Keyboard().KeyCentre(key));
        QMouseEvent event(type, pos, Keyboard().mapToGlobal(pos), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&Keyboard(), &event);
    }

    // A chord held on the computer keyboard: C3, E3, G3.
    void HoldChord() const
    {
        Keyboard().setFocus();
        for (Qt::Key key : {Qt::Key_Z, Qt::Key_C, Qt::Key_B}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&Keyboard(), &press);
        }
    }

private:
    testing::PrivateFolder folder_;
    testing::PrivateFolder settings_;
    std::filesystem::path saved_;
    DesignerForm form_;
    std::unique_ptr<MainWindow> window_;
    ListenPanel* page_ = nullptr;
};

// The first key pressed on the page, through JACK (argument 1) or
// PulseAudio (0): what the window's thread spends on it, and (a counter)
// how long the output's thread takes until the output plays.
void BM_FirstKeyOpensTheOutput(benchmark::State& bench)
{
    const bool jack = bench.range(0) != 0;
    Designer d(jack);
    double opening = 0;
    for (auto _ : bench) {
        const Clock::time_point pressed = Clock::now();
        d.MouseOnKey(QEvent::MouseButtonPress, 24);
        bench.PauseTiming();
        d.Page().Output().WaitUntilSettled();
        opening += std::chrono::duration<double>(Clock::now() - pressed).count();
        if (d.Page().Output().OutputName() != (jack ? "JACK" : "PulseAudio"))
            bench.SkipWithError("the output did not open");
        d.MouseOnKey(QEvent::MouseButtonRelease, 24);
        d.Page().Output().Close();
        d.Page().Output().WaitUntilSettled();
        Frame();
        bench.ResumeTiming();
    }
    bench.counters["until_playing_ms"] = opening * 1e3 / static_cast<double>(bench.iterations());
}

// Another JACK client, fed by the page's output port: the time the first
// sample above a whisper arrives after it was armed.
class Listener {
public:
    Listener() : audio_(RtAudio::UNIX_JACK)
    {
        RtAudio::StreamParameters input;
        input.deviceId = audio_.getDefaultInputDevice();
        input.nChannels = 1;
        RtAudio::StreamOptions options;
        options.streamName = "zr7listener";
        unsigned int frames = 256;
        audio_.openStream(nullptr, &input, RTAUDIO_FLOAT32, 48000, &frames, &Listener::Callback, this, &options);
        audio_.startStream();
    }
    ~Listener()
    {
        audio_.stopStream();
        audio_.closeStream();
    }

    void Arm() { heard_.store(Clock::time_point{}), armed_.store(true); }
    std::optional<Clock::time_point> Heard() const
    {
        const Clock::time_point heard = heard_.load();
        return heard == Clock::time_point{} ? std::nullopt : std::optional(heard);
    }

private:
    static int Callback(void*, void* input, unsigned int frames, double, RtAudioStreamStatus, void* self)
    {
        auto* listener = static_cast<Listener*>(self);
        const auto* samples = static_cast<const float*>(input);
        if (listener->armed_.load() &&
            std::any_of(samples, samples + frames, [](float s) { return std::abs(s) > 1e-4f; })) {
            listener->heard_.store(Clock::now());
            listener->armed_.store(false);
        }
        return 0;
    }

    RtAudio audio_;
    std::atomic<bool> armed_{false};
    std::atomic<Clock::time_point> heard_{};
};

void BM_KeyToFirstSample(benchmark::State& bench)
{
    Designer d;
    d.MouseOnKey(QEvent::MouseButtonPress, 24);  // opens the output
    d.MouseOnKey(QEvent::MouseButtonRelease, 24);
    Listener listener;
    if (testing::RunToEnd({"jack_connect", "zr7-tapering-designer:out_left", "zr7listener:inport 0"},
                          "/dev/null") != 0) {
        bench.SkipWithError("jack_connect failed");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    double total = 0;
    double worst = 0;
    for (auto _ : bench) {
        listener.Arm();
        const Clock::time_point pressed = Clock::now();
        d.MouseOnKey(QEvent::MouseButtonPress, 24);
        while (!listener.Heard() && Clock::now() - pressed < std::chrono::seconds(1))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const double seconds = std::chrono::duration<double>(listener.Heard().value_or(Clock::now()) - pressed).count();
        bench.SetIterationTime(seconds);
        total += seconds;
        worst = std::max(worst, seconds);
        d.MouseOnKey(QEvent::MouseButtonRelease, 24);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));  // past the release
    }
    const double latency = static_cast<double>(d.Page().Output().LatencyFrames()) / kDefaultSampleRate;
    bench.counters["worst_ms"] = worst * 1e3;
    bench.counters["output_latency_ms"] = latency * 1e3;
    bench.counters["mean_with_latency_ms"] = (total / static_cast<double>(bench.iterations()) + latency) * 1e3;
}

void SendMouse(QWidget& box, QEvent::Type type, int x, int y, Qt::MouseButtons held)
{
    const QPointF pos(x, y);
    QMouseEvent event(type, pos, box.mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QApplication::sendEvent(&box, &event);
}

// Dragging TG 13 up and down on "Generator Levels" for 60 s while the page
// holds a chord on it, each step with its frame, as fast as the window goes;
// with the argument 0 the chord sounds for 60 s without a drag, which tells
// the underflows the machine causes from those the drag would.
void BM_DragWhileAChordSounds(benchmark::State& bench)
{
    const bool dragging = bench.range(0) != 0;
    Designer d;
    d.HoldChord();
    d.ShowPage(kPageGeneratorLevels);
    auto& box = d.Child<DrawingBoxWidget>("DrawingBox");
    const int x = TgToGraphX(13);
    SendMouse(box, QEvent::MouseMove, x, 150, Qt::NoButton);
    SendMouse(box, QEvent::MouseButtonPress, x, 150, Qt::LeftButton);
    Frame();
    AudioOutput& output = d.Page().Output();
    for (auto _ : bench) {
        const uint64_t underflows = output.Underflows();
        const uint64_t blocks = output.Blocks();
        const Clock::time_point start = Clock::now();
        const Clock::time_point end = start + std::chrono::seconds(60);
        int64_t steps = 0;
        double worst = 0;
        int y = 20;
        for (Clock::time_point now = start; now < end; ++steps) {
            if (dragging)
                SendMouse(box, QEvent::MouseMove, x, y, Qt::LeftButton);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Frame();
            const Clock::time_point after = Clock::now();
            worst = std::max(worst, std::chrono::duration<double>(after - now).count());
            now = after;
            y = y >= 260 ? 20 : y + 3;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        bench.counters["steps"] = static_cast<double>(steps);
        bench.counters["ms_per_step"] = seconds / static_cast<double>(steps) * 1e3;
        bench.counters["worst_step_ms"] = worst * 1e3;
        bench.counters["blocks"] = static_cast<double>(output.Blocks() - blocks);
        bench.counters["underflows"] = static_cast<double>(output.Underflows() - underflows);
    }
    SendMouse(box, QEvent::MouseButtonRelease, x, 150, Qt::NoButton);
}

// A key typed into a level cell, the page following the levels and a chord
// sounding; the same benchmark in ui_window_bench runs without the page.
void BM_KeyInGeneratorCell(benchmark::State& bench)
{
    Designer d;
    d.HoldChord();
    d.ShowPage(kPageGeneratorLevels);
    auto& grid = d.Child<GridView>("StringGridGeneratorLevels");
    d.Form().Act([&] { d.Form().State.GeneratorTable.UserSelectCell(3, 13); });
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(&grid, &f2);
    Frame();
    bool digit = true;
    for (auto _ : bench) {
        const int key = digit ? Qt::Key_5 : Qt::Key_Backspace;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, digit ? QStringLiteral("5") : QString());
        QApplication::sendEvent(grid.Editor(), &press);
        Frame();
        digit = !digit;
    }
}

// ---- Idle, and MIDI into the window -------------------------------------------------

// Lets the window's event loop run, its thread asleep but for what wakes it.
void RunEventLoop(Clock::duration length)
{
    QEventLoop loop;
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(length), &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the condition holds, at most ten seconds.
template <typename Condition>
bool FrameUntil(Condition condition)
{
    for (const Clock::time_point end = Clock::now() + std::chrono::seconds(10); !condition();) {
        if (Clock::now() > end)
            return false;
        Frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The output plays the key pressed, some blocks of it.
bool PlaysTheKey(Designer& d, int key)
{
    const uint64_t blocks = d.Page().Output().Blocks();
    d.MouseOnKey(QEvent::MouseButtonPress, key);
    return FrameUntil([&] { return d.Page().Output().Blocks() > blocks + 20; });
}

// The panel has paused the output: no block for a while.
bool Paused(Designer& d)
{
    return FrameUntil([&] {
        const uint64_t blocks = d.Page().Output().Blocks();
        RunEventLoop(std::chrono::milliseconds(300));
        return d.Page().Output().Blocks() == blocks;
    });
}

void BM_IdleAfterTheLastKey(benchmark::State& bench)
{
    const bool jack = bench.range(0) != 0;
    bench::Jack();
    bench::Pulse();
    // Without a JACK server the MIDI input finds no system here (no ALSA
    // sequencer); on a desktop it would sleep on the sequencer's descriptor.
    std::optional<testing::ScopedEnvironment> noJack;
    if (!jack)
        noJack.emplace("JACK_DEFAULT_SERVER", "zr7-bench-no-server");
    Designer d(jack);
    constexpr int kSeconds = 10;
    using Costs = std::vector<bench::ProcessCost>;
    for (auto _ : bench) {
        if (!PlaysTheKey(d, 24))
            return bench.SkipWithError("the key did not play");
        d.MouseOnKey(QEvent::MouseButtonRelease, 24);
        const Clock::time_point released = Clock::now();
        Costs whole(kSeconds + 1);
        Costs own(kSeconds + 1);
        Costs pulse(kSeconds + 1);
        std::thread sampler([&] {
            const pid_t me = ::gettid();
            for (size_t second = 0; second <= kSeconds; ++second) {
                std::this_thread::sleep_until(released + std::chrono::seconds(second));
                whole[second] = bench::CostOf(::getpid(), me);
                own[second] = bench::CostOf(::getpid(), me, "jack-");
                pulse[second] = bench::CostOf(bench::Pulse().Pid());
            }
        });
        RunEventLoop(std::chrono::seconds(kSeconds) + std::chrono::milliseconds(200));
        sampler.join();
        const auto rate = [](const Costs& costs, size_t from, size_t to) {
            return (costs[to].Switches - costs[from].Switches) / static_cast<double>(to - from);
        };
        const auto cpu = [](const Costs& costs, size_t from, size_t to) {
            return (costs[to].CpuNanoseconds - costs[from].CpuNanoseconds) / (static_cast<double>(to - from) * 1e7);
        };
        // The first second from which on the process without JACK's process
        // threads wakes once a second or less.
        size_t quiet = kSeconds;
        while (quiet > 0 && rate(own, quiet - 1, quiet) <= 1)
            --quiet;
        bench.counters["quiet_from_s"] = static_cast<double>(quiet);
        bench.counters["first_second_wakeups"] = rate(whole, 0, 1);
        bench.counters["wakeups_per_s"] = rate(whole, 5, kSeconds);
        bench.counters["cpu_percent"] = cpu(whole, 5, kSeconds);
        bench.counters["own_wakeups_per_s"] = rate(own, 5, kSeconds);
        bench.counters["own_cpu_percent"] = cpu(own, 5, kSeconds);
        bench.counters["pulse_wakeups_per_s"] = rate(pulse, 5, kSeconds);
    }
}

// A key after the panel paused the output in silence, until its first
// sample is heard: PulseAudio's stream opened again, or JACK rendering again.
void BM_FirstKeyAfterIdle(benchmark::State& bench)
{
    const bool jack = bench.range(0) != 0;
    Designer d(jack);
    if (!PlaysTheKey(d, 24))
        return bench.SkipWithError("the key did not play");
    d.MouseOnKey(QEvent::MouseButtonRelease, 24);
    bench::OutputListener listener;
    if (const std::optional<std::string> problem = listener.Open(jack))
        return bench.SkipWithError(problem->c_str());
    const auto heard = [&] { return listener.Heard(); };
    double worst = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        if (!Paused(d))
            return bench.SkipWithError("the output did not pause");
        listener.Listen();
        bench.ResumeTiming();

        const Clock::time_point pressed = Clock::now();
        d.MouseOnKey(QEvent::MouseButtonPress, 24);
        if (!FrameUntil([&] { return heard().has_value(); }))
            return bench.SkipWithError("the key was not heard");
        const double seconds = std::chrono::duration<double>(*heard() - pressed).count();
        bench.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        bench.PauseTiming();
        d.MouseOnKey(QEvent::MouseButtonRelease, 24);
        bench.ResumeTiming();
    }
    bench.counters["worst_ms"] = worst * 1e3;
}

// Notes from another JACK client into the panel's MIDI input for 10 s, one
// key after another, each note on followed by its note off, at the rate of
// messages given, while the mouse holds a key: the window takes them on its
// thread as they come and shows the keys on the strip.
void BM_MidiStreamIntoTheWindow(benchmark::State& bench)
{
    Designer d(true);
    auto& midi = d.Child<MidiControls>("MidiControls");
    if (!FrameUntil([&] { return midi.LineText() == "JACK"; }))
        return bench.SkipWithError("the MIDI input did not open on JACK");
    testing::JackTestClient keyboard("zr7-bench-keyboard", 0);
    if (!keyboard.Connect(keyboard.MidiOut(), "zr7-tapering-designer-midi:midi_in"))
        return bench.SkipWithError("the keyboard did not connect");
    std::vector<testing::JackTestClient::Message> pattern;
    for (const unsigned char note : {60, 64, 67, 72}) {
        pattern.push_back({0x90, note, 100});
        pattern.push_back({0x80, note, 0});
    }
    if (!PlaysTheKey(d, 12))
        return bench.SkipWithError("the output did not play");
    constexpr double kSeconds = 10;
    for (auto _ : bench) {
        const pid_t pid = ::getpid();
        const uint64_t xruns = d.Page().Output().Underflows();
        const bench::ProcessCost window = bench::CostOfThread(pid, pid);
        const bench::ProcessCost process = bench::CostOf(pid);
        keyboard.StartStreaming(pattern, static_cast<double>(bench.range(0)));
        RunEventLoop(std::chrono::seconds(10));
        const uint64_t sent = keyboard.StopStreaming();
        const bench::ProcessCost windowAfter = bench::CostOfThread(pid, pid);
        const bench::ProcessCost processAfter = bench::CostOf(pid);
        bench.counters["events_sent"] = static_cast<double>(sent);
        bench.counters["window_cpu_percent"] = (windowAfter.CpuNanoseconds - window.CpuNanoseconds) / (kSeconds * 1e7);
        bench.counters["window_wakeups_per_s"] = (windowAfter.Switches - window.Switches) / kSeconds;
        bench.counters["process_cpu_percent"] =
            (processAfter.CpuNanoseconds - process.CpuNanoseconds) / (kSeconds * 1e7);
        bench.counters["xruns"] = static_cast<double>(d.Page().Output().Underflows() - xruns);
    }
    d.MouseOnKey(QEvent::MouseButtonRelease, 12);
}

BENCHMARK(BM_FirstKeyOpensTheOutput)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_KeyToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_DragWhileAChordSounds)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_KeyInGeneratorCell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleAfterTheLastKey)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_FirstKeyAfterIdle)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MidiStreamIntoTheWindow)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return zr7::bench::RunOffscreen<QApplication>(argc, argv);
}
