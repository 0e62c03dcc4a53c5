// What the user of the listening panel waits for with a real sound server
// attached: JACK with its dummy driver, which keeps real time, started here
// under a private name, and PulseAudio with a null sink for the default
// output. The window is the designer's as ui_window_bench runs it (on the
// offscreen platform by default, on xcb through the X server under
// bench/x11.sh), its panel shown and playing through JACK.
//
//   BM_FirstKeyOpensTheOutput   the first key press, which opens the output
//                               (JACK, or PulseAudio with a null sink)
//   BM_KeyToFirstSample         a key press until its first sample reaches
//                               another JACK client; the output's latency
//                               after that is a counter
//   BM_DragWhileAChordSounds    60 s of dragging a level in the graph while
//                               a chord sounds: the time per step and
//                               RtAudio's underflow flags
//   BM_KeyInGeneratorCell       a key typed into a level cell while a chord
//                               latched with Hold sounds and the panel's curve
//                               follows the window's set; with the second
//                               argument 1 each key is followed by the pause
//                               after which the typed level is heard
//   BM_DragStep                 a drag step in the graph on the page of the
//                               second argument, the chord sounding and the
//                               curve following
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
//
// BM_KeyInGeneratorCell and BM_DragStep take the tables' size as their first argument and report the
// window's CPU time per step: the whole process's but for the threads the
// audio output started, which render the sound whatever the window does
// (their share is the counter audio_us); paints and kpixels count the
// widgets painted and their pixels per step.

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <sys/types.h>

#include "BenchServers.h"
#include "DesignerWindow.h"
#include "MonitorListener.h"
#include "OffscreenMain.h"
#include "ProcessCost.h"
#include "audio/JackTestClient.h"
#include "audio/SoundServers.h"
#include "core/DesignerState.h"
#include "graph/GraphCoordinates.h"
#include "ui/DrawingBoxWidget.h"
#include "ui/EvennessCurve.h"
#include "ui/GridView.h"
#include "ui/KeyboardStrip.h"
#include "ui/ListenPanel.h"
#include "ui/MidiControls.h"
#include "ui/MainWindow.h"

namespace {

using namespace zr7;
namespace wb = zr7::bench;
using wb::Frame;
using Clock = std::chrono::steady_clock;

bool SoundServers()
{
    wb::Jack();
    wb::Pulse();
    return true;
}

// The threads of this process by their ids.
std::set<pid_t> Threads()
{
    std::set<pid_t> threads;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        threads.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
    return threads;
}

double Seconds(clockid_t clock)
{
    timespec time{};
    if (clock_gettime(clock, &time) != 0)
        return 0;
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

// The CPU clock of another thread of this process, as glibc makes it for
// pthread_getcpuclockid.
clockid_t ThreadClock(pid_t thread)
{
    return static_cast<clockid_t>((~static_cast<unsigned int>(thread) << 3) | 6u);
}

// The CPU time of the window: the whole process's, less that of the threads
// the audio output started, found as those that came with the first sound.
class WindowCpu {
public:
    // Before the first sound.
    void Before() { before_ = Threads(); }
    // Once it sounds.
    void After()
    {
        for (pid_t thread : Threads()) {
            if (before_.count(thread) == 0)
                audio_.push_back(thread);
        }
    }
    double Audio() const
    {
        double seconds = 0;
        for (pid_t thread : audio_)
            seconds += Seconds(ThreadClock(thread));
        return seconds;
    }
    double Window() const { return Seconds(CLOCK_PROCESS_CPUTIME_ID) - Audio(); }

private:
    std::set<pid_t> before_;
    std::vector<pid_t> audio_;
};

// The designer with its listening panel shown, set to play through JACK (or
// the default output, PulseAudio).
class Listening {
public:
    explicit Listening(int wires = wb::kSampleWires, bool jack = true) : servers_(SoundServers()), d_(wires)
    {
        auto& output = d_.Child<QComboBox>("ComboBoxOutput");
        output.setCurrentIndex(jack ? 1 : 0);
        emit output.activated(jack ? 1 : 0);
    }

    wb::Designer& D() { return d_; }
    KeyboardStrip& Keyboard() const { return d_.Child<KeyboardStrip>("ListenKeyboard"); }
    ListenPanel& Panel() const { return d_.Window().Panel(); }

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

    // A chord latched with Hold, as a mouse user holds it: C3, E3, G3. The
    // threads that come with the first sound are the output's.
    void LatchChord()
    {
        cpu_.Before();
        auto& hold = d_.Child<QPushButton>("ButtonHold");
        d_.Input().Move(hold, hold.rect().center());
        d_.Input().Click(hold, hold.rect().center());
        for (int key : {12, 16, 19}) {
            d_.Input().Move(Keyboard(), Keyboard().KeyCentre(key));
            d_.Input().Click(Keyboard(), Keyboard().KeyCentre(key));
        }
        Panel().Output().WaitUntilSettled();  // the output opens on its own thread
        wb::UntilIdle();
        if (!Panel().Output().IsOpen() || std::popcount(Keyboard().Sounding()) != 3) {
            fprintf(stderr, "the chord does not sound\n");
            std::abort();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cpu_.After();
        if (cpu_.Audio() <= 0) {
            fprintf(stderr, "no thread of the audio output is found\n");
            std::abort();
        }
    }

    // The window's CPU time, and the audio output's, so far.
    double WindowSeconds() const { return cpu_.Window(); }
    double AudioSeconds() const { return cpu_.Audio(); }

    // One timed step, the event and its frame; its time is the window's CPU
    // time, to which the benchmark's iteration time is set unless more is
    // added to it.
    double Step(benchmark::State& bench, const std::function<void()>& event)
    {
        const double window = cpu_.Window();
        const double audio = cpu_.Audio();
        wb::TimedStep(event);
        const double seconds = cpu_.Window() - window;
        bench.SetIterationTime(seconds);
        audioSeconds_ += cpu_.Audio() - audio;
        return seconds;
    }
    void CountAudio(benchmark::State& bench) const
    {
        bench.counters["audio_us"] =
            benchmark::Counter(audioSeconds_ * 1e6, benchmark::Counter::kAvgIterations);
    }

private:
    bool servers_;
    wb::Designer d_;
    WindowCpu cpu_;
    double audioSeconds_ = 0;
};

// The first key pressed on the panel, through JACK (argument 1) or
// PulseAudio (0): what the window's thread spends on it, and (a counter)
// how long the output's thread takes until the output plays.
void BM_FirstKeyOpensTheOutput(benchmark::State& bench)
{
    const bool jack = bench.range(0) != 0;
    Listening l(wb::kSampleWires, jack);
    double opening = 0;
    for (auto _ : bench) {
        const Clock::time_point pressed = Clock::now();
        l.MouseOnKey(QEvent::MouseButtonPress, 24);
        bench.PauseTiming();
        l.Panel().Output().WaitUntilSettled();
        opening += std::chrono::duration<double>(Clock::now() - pressed).count();
        if (l.Panel().Output().OutputName() != (jack ? "JACK" : "PulseAudio"))
            bench.SkipWithError("the output did not open");
        l.MouseOnKey(QEvent::MouseButtonRelease, 24);
        l.Panel().Output().Close();
        l.Panel().Output().WaitUntilSettled();
        Frame();
        bench.ResumeTiming();
    }
    bench.counters["until_playing_ms"] = opening * 1e3 / static_cast<double>(bench.iterations());
}

void BM_KeyToFirstSample(benchmark::State& bench)
{
    Listening l;
    l.MouseOnKey(QEvent::MouseButtonPress, 24);  // opens the output
    l.MouseOnKey(QEvent::MouseButtonRelease, 24);
    wb::OutputListener listener;
    if (const std::optional<std::string> problem = listener.Open(true))
        return bench.SkipWithError(problem->c_str());
    double total = 0;
    double worst = 0;
    for (auto _ : bench) {
        listener.Listen();
        const Clock::time_point pressed = Clock::now();
        l.MouseOnKey(QEvent::MouseButtonPress, 24);
        while (!listener.Heard() && Clock::now() - pressed < std::chrono::seconds(1))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const double seconds = std::chrono::duration<double>(listener.Heard().value_or(Clock::now()) - pressed).count();
        bench.SetIterationTime(seconds);
        total += seconds;
        worst = std::max(worst, seconds);
        l.MouseOnKey(QEvent::MouseButtonRelease, 24);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));  // past the release
    }
    const double latency = static_cast<double>(l.Panel().Output().LatencyFrames()) / kDefaultSampleRate;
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
    Listening l;
    l.HoldChord();
    l.D().ShowPage(kPageGeneratorLevels);
    auto& box = l.D().Child<DrawingBoxWidget>("DrawingBox");
    const int x = TgToGraphX(13);
    SendMouse(box, QEvent::MouseMove, x, 150, Qt::NoButton);
    SendMouse(box, QEvent::MouseButtonPress, x, 150, Qt::LeftButton);
    Frame();
    AudioOutput& output = l.Panel().Output();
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

// Tells when the typing pause has passed: the panel's single-shot timer of
// that length fires. From then on its paints are counted.
class TypingPauseEnd : public QObject {
public:
    explicit TypingPauseEnd(const Listening& listening) : listening_(listening) { qApp->installEventFilter(this); }
    ~TypingPauseEnd() override { qApp->removeEventFilter(this); }

    void Arm() { ended_.reset(); }
    // The window's CPU time when it passed.
    std::optional<double> Ended() const { return ended_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Timer && !ended_) {
            const auto* timer = qobject_cast<QTimer*>(watched);
            if (timer && timer->isSingleShot() && timer->interval() == ListenPanel::kTypingPauseMilliseconds) {
                ended_ = listening_.WindowSeconds();
                wb::PaintCounter::counting = true;
            }
        }
        return false;
    }

private:
    const Listening& listening_;
    std::optional<double> ended_;
};

// Typing into a level cell of TG 40 on "Generator Levels" (the window's set
// is the cell's), a digit, then Backspace, and so on, a chord sounding. With
// the argument 1 each key is followed by the pause after which the panel
// follows the typed level: the step is the key with its frame and the
// panel's work from the end of the pause to its frame; the pause itself,
// idle, is not counted.
void BM_KeyInGeneratorCell(benchmark::State& bench)
{
    const bool heard = bench.range(1) != 0;
    Listening l(static_cast<int>(bench.range(0)));
    l.LatchChord();
    wb::Designer& d = l.D();
    auto& grid = d.Child<GridView>("StringGridGeneratorLevels");
    const auto& curve = d.Child<EvennessCurve>("ListenCurve");
    d.Form().Act([&] { d.Form().State.GeneratorTable.UserSelectCell(4, 40); });
    grid.setFocus();
    d.Input().Key(grid, Qt::Key_F2);
    wb::UntilIdle();
    TypingPauseEnd pause(l);
    wb::PaintCounter counter;
    bool digit = true;
    for (auto _ : bench) {
        const EvennessCurve::Levels before = curve.CurveA();
        pause.Arm();
        const double key =
            l.Step(bench, [&] { d.Input().Key(*grid.Editor(), digit ? Qt::Key_5 : Qt::Key_Backspace); });
        if (heard) {
            wb::WaitFor([&] { return pause.Ended() && curve.CurveA() != before; }, "the typed level heard");
            Frame();
            wb::PaintCounter::counting = false;
            bench.SetIterationTime(key + l.WindowSeconds() - *pause.Ended());
        }
        digit = !digit;
        wb::BetweenSteps(bench);
    }
    wb::CountFrames(bench, counter);
    l.CountAudio(bench);
}

// One step of dragging TG 40's level in the graph, up and down, on the page
// in the second argument, a chord sounding; the first step has moved the
// generator grid's row already.
void BM_DragStep(benchmark::State& bench)
{
    Listening l(static_cast<int>(bench.range(0)));
    l.LatchChord();
    wb::Designer& d = l.D();
    d.ShowPage(static_cast<int>(bench.range(1)));
    auto& box = d.Child<DrawingBoxWidget>("DrawingBox");
    const int x = TgToGraphX(40);
    wb::UserInput& input = d.Input();
    input.Move(box, QPoint(x, 150));
    input.Press(box, QPoint(x, 150));
    input.Move(box, QPoint(x, 140));
    wb::UntilIdle();
    wb::PaintCounter counter;
    int y = 20;
    for (auto _ : bench) {
        l.Step(bench, [&] { input.Move(box, QPoint(x, y)); });
        y = y >= 260 ? 20 : y + 3;
        wb::BetweenSteps(bench);
    }
    wb::CountFrames(bench, counter);
    l.CountAudio(bench);
    input.Release(box, QPoint(x, y));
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
bool PlaysTheKey(Listening& l, int key)
{
    const uint64_t blocks = l.Panel().Output().Blocks();
    l.MouseOnKey(QEvent::MouseButtonPress, key);
    return FrameUntil([&] { return l.Panel().Output().Blocks() > blocks + 20; });
}

// The panel has paused the output: no block for a while.
bool Paused(Listening& l)
{
    return FrameUntil([&] {
        const uint64_t blocks = l.Panel().Output().Blocks();
        RunEventLoop(std::chrono::milliseconds(300));
        return l.Panel().Output().Blocks() == blocks;
    });
}

void BM_IdleAfterTheLastKey(benchmark::State& bench)
{
    const bool jack = bench.range(0) != 0;
    SoundServers();  // started before the variable below hides JACK's
    // Without a JACK server the MIDI input finds no system here (no ALSA
    // sequencer); on a desktop it would sleep on the sequencer's descriptor.
    std::optional<testing::ScopedEnvironment> noJack;
    if (!jack)
        noJack.emplace("JACK_DEFAULT_SERVER", "zr7-bench-no-server");
    Listening l(wb::kSampleWires, jack);
    constexpr int kSeconds = 10;
    using Costs = std::vector<wb::ProcessCost>;
    for (auto _ : bench) {
        if (!PlaysTheKey(l, 24))
            return bench.SkipWithError("the key did not play");
        l.MouseOnKey(QEvent::MouseButtonRelease, 24);
        const Clock::time_point released = Clock::now();
        Costs whole(kSeconds + 1);
        Costs own(kSeconds + 1);
        Costs pulse(kSeconds + 1);
        std::thread sampler([&] {
            const pid_t me = ::gettid();
            for (size_t second = 0; second <= kSeconds; ++second) {
                std::this_thread::sleep_until(released + std::chrono::seconds(second));
                whole[second] = wb::CostOf(::getpid(), me);
                own[second] = wb::CostOf(::getpid(), me, "jack-");
                pulse[second] = wb::CostOf(wb::Pulse().Pid());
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
    Listening l(wb::kSampleWires, jack);
    if (!PlaysTheKey(l, 24))
        return bench.SkipWithError("the key did not play");
    l.MouseOnKey(QEvent::MouseButtonRelease, 24);
    wb::OutputListener listener;
    if (const std::optional<std::string> problem = listener.Open(jack))
        return bench.SkipWithError(problem->c_str());
    const auto heard = [&] { return listener.Heard(); };
    double worst = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        if (!Paused(l))
            return bench.SkipWithError("the output did not pause");
        listener.Listen();
        bench.ResumeTiming();

        const Clock::time_point pressed = Clock::now();
        l.MouseOnKey(QEvent::MouseButtonPress, 24);
        if (!FrameUntil([&] { return heard().has_value(); }))
            return bench.SkipWithError("the key was not heard");
        const double seconds = std::chrono::duration<double>(*heard() - pressed).count();
        bench.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        bench.PauseTiming();
        l.MouseOnKey(QEvent::MouseButtonRelease, 24);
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
    Listening l;
    auto& midi = l.D().Child<MidiControls>("MidiControls");
    if (!FrameUntil([&] { return midi.LineText() == "JACK"; }))
        return bench.SkipWithError("the MIDI input did not open on JACK");
    testing::JackTestClient keyboard("zr7-bench-keyboard", 0);
    if (!keyboard.Connect(keyboard.MidiOut(), testing::kDesignerMidiPort))
        return bench.SkipWithError("the keyboard did not connect");
    std::vector<testing::JackTestClient::Message> pattern;
    for (const unsigned char note : {60, 64, 67, 72}) {
        pattern.push_back({0x90, note, 100});
        pattern.push_back({0x80, note, 0});
    }
    if (!PlaysTheKey(l, 12))
        return bench.SkipWithError("the output did not play");
    constexpr double kSeconds = 10;
    for (auto _ : bench) {
        const pid_t pid = ::getpid();
        const uint64_t xruns = l.Panel().Output().Underflows();
        const wb::ProcessCost window = wb::CostOfThread(pid, pid);
        const wb::ProcessCost process = wb::CostOf(pid);
        keyboard.StartStreaming(pattern, static_cast<double>(bench.range(0)));
        RunEventLoop(std::chrono::seconds(10));
        const uint64_t sent = keyboard.StopStreaming();
        const wb::ProcessCost windowAfter = wb::CostOfThread(pid, pid);
        const wb::ProcessCost processAfter = wb::CostOf(pid);
        bench.counters["events_sent"] = static_cast<double>(sent);
        bench.counters["window_cpu_percent"] = (windowAfter.CpuNanoseconds - window.CpuNanoseconds) / (kSeconds * 1e7);
        bench.counters["window_wakeups_per_s"] = (windowAfter.Switches - window.Switches) / kSeconds;
        bench.counters["process_cpu_percent"] =
            (processAfter.CpuNanoseconds - process.CpuNanoseconds) / (kSeconds * 1e7);
        bench.counters["xruns"] = static_cast<double>(l.Panel().Output().Underflows() - xruns);
    }
    l.MouseOnKey(QEvent::MouseButtonRelease, 12);
}

BENCHMARK(BM_FirstKeyOpensTheOutput)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_KeyToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_DragWhileAChordSounds)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_KeyInGeneratorCell)
    ->ArgsProduct({{wb::kSampleWires, 10000, 100000}, {0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyInGeneratorCell)
    ->ArgsProduct({{wb::kSampleWires, 10000, 100000}, {1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK(BM_DragStep)
    ->ArgsProduct({{wb::kSampleWires, 10000, 100000}, {kPageGeneratorLevels, kPageTaperingLevels}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleAfterTheLastKey)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_FirstKeyAfterIdle)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_MidiStreamIntoTheWindow)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    return zr7::bench::RunOffscreen<QApplication>(argc, argv);
}
