// What a player waits for at the audio output and the MIDI input, and what
// they cost while nobody plays, with real servers started here: JACK with
// its dummy driver at 48 kHz and 256 frames (real-time, as JACK users run
// it), which keeps real time, and PulseAudio with a null sink. The sound is
// the sample working folder's taper, as the "Listen" page plays it.
//
//   BM_MidiNoteToFirstSample        a note on sent by another JACK client
//                                   until the first sample of the note on
//                                   out_left, in frames, told apart in that
//                                   client's process cycle
//   BM_MidiStreamWhileAChordSounds  10,000 MIDI events a second for 10 s
//                                   while a chord sounds (argument 1), or
//                                   the chord alone (0): JACK's xruns, the
//                                   graph's DSP load, commands the window
//                                   took and dropped
//   BM_SourceKilledToRelease        a MIDI source's program killed while it
//                                   holds two notes, until the input has
//                                   released them
//   BM_FirstKeyAfterIdle            a key after the output idled until its
//                                   first sample reaches PulseAudio's null
//                                   sink's monitor (at most one recorded
//                                   block late) or another JACK client:
//                                   PulseAudio paused and resumed (0),
//                                   closed and opened again (1), JACK paused
//                                   and resumed (2); rendered_ms: until its
//                                   first block was rendered
//   BM_IdleCost                     5 s without sound: wake-ups a second and
//                                   CPU of this process's threads but the
//                                   one measuring (and of PulseAudio)
//                                   with PulseAudio playing silence (0),
//                                   paused (1), closed (2), JACK paused (3)
//                                   and JACK playing silence (4)

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include "BenchServers.h"
#include "MonitorListener.h"
#include "ProcessCost.h"
#include "audio/AudioOutput.h"
#include "audio/JackTestClient.h"
#include "audio/LiveSoundOutput.h"
#include "audio/MidiInput.h"
#include "sound/SampleTaper.h"
#include "audio/SoundServers.h"
#include "sound/ListenSession.h"

namespace {

using namespace zr7;
using Clock = std::chrono::steady_clock;

// The designer's sound side: the sample taper's session, the output told
// the server's rate, and the MIDI input holding the live sound's realtime
// keys. The renderer notes when it first renders a sample above a whisper
// after Arm.
class Designer {
public:
    Designer()
    {
        bench::Jack();
        bench::Pulse();
        testing::LoadSampleTaper(state_);
        session_.Start();
    }

    AudioOutput& Output() { return output_; }
    MidiInput& Midi() { return midi_; }
    ListenSession& Session() { return session_; }

    void Arm() { rendered_.store(0); }
    std::optional<Clock::time_point> Rendered() const
    {
        const Clock::rep at = rendered_.load();
        return at == 0 ? std::nullopt : std::optional(Clock::time_point(Clock::duration(at)));
    }

    bool OpenMidi()
    {
        midi_.Open(MidiSystem::Jack);
        midi_.WaitUntilSettled();
        return midi_.TakeStatus().Now == MidiInput::State::Open;
    }

private:
    void Render(float* out, int frames)
    {
        session_.Sound().Render(out, frames);
        if (rendered_.load(std::memory_order_relaxed) == 0) {
            for (int i = 0; i < frames; ++i) {
                if (std::abs(out[i]) > testing::JackTestClient::kWhisper) {
                    rendered_.store(Clock::now().time_since_epoch().count());
                    break;
                }
            }
        }
    }

    DesignerState state_;
    ListenSession session_{state_};
    std::atomic<Clock::rep> rendered_{1};
    AudioOutput output_{[this](float* out, int frames) { Render(out, frames); }, PrepareLiveSound(session_.Sound())};
    MidiInput midi_{session_.Sound().RealtimeKeys()};
};

void Fail(benchmark::State& bench, const std::string& why)
{
    bench.SkipWithError(why.c_str());
}

// The designer on JACK, played by a keyboard: a JACK client of the
// benchmark's own that plays the designer's MIDI input and listens to its
// left port. What failed, or nothing.
std::string PlayOnJack(Designer& designer, testing::JackTestClient& keyboard)
{
    if (!designer.Output().Open(AudioOutputChoice::Jack) || !designer.OpenMidi())
        return "JACK did not open";
    designer.Midi().Connect(keyboard.MidiOut());
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (designer.Midi().TakeStatus().Connected.size() != 1) {
        if (Clock::now() > deadline)
            return "the keyboard did not connect";
        designer.Midi().WaitUntilSettled();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!keyboard.Connect(testing::kDesignerLeftPort, keyboard.AudioIn(0)))
        return "the keyboard did not hear the output";
    return "";
}

void BM_MidiNoteToFirstSample(benchmark::State& bench)
{
    Designer designer;
    testing::JackTestClient keyboard("zr7-bench-keyboard", 1);
    if (const std::string problem = PlayOnJack(designer, keyboard); !problem.empty())
        return Fail(bench, problem);
    const double period = keyboard.Period();
    double worst = 0;
    for (auto _ : bench) {
        const std::optional<uint64_t> frames = keyboard.SendAndHear({{0x90, 60, 100}});
        if (!frames)
            return Fail(bench, "the note was not heard");
        bench.SetIterationTime(static_cast<double>(*frames) / keyboard.Rate());
        worst = std::max(worst, static_cast<double>(*frames));
        keyboard.Send({{0x80, 60, 0}});
        keyboard.WaitCycles(8);  // past the release
    }
    bench.counters["worst_frames"] = worst;
    bench.counters["period_frames"] = period;
    bench.counters["worst_ms"] = worst * 1e3 / keyboard.Rate();
}

// The graph's DSP load, sampled every 100 ms while the condition holds.
double MeanLoad(testing::JackTestClient& client, Clock::duration length)
{
    double sum = 0;
    int samples = 0;
    for (const Clock::time_point end = Clock::now() + length; Clock::now() < end; ++samples) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sum += jack_cpu_load(client.Client());
    }
    return samples > 0 ? sum / samples : 0;
}

void BM_MidiStreamWhileAChordSounds(benchmark::State& bench)
{
    const bool streaming = bench.range(0) != 0;
    Designer designer;
    testing::JackTestClient keyboard("zr7-bench-keyboard", 1);
    if (const std::string problem = PlayOnJack(designer, keyboard); !problem.empty())
        return Fail(bench, problem);
    keyboard.Send({{0x90, 48, 100}, {0x90, 52, 100}, {0x90, 55, 100}});  // C3, E3, G3
    // What a busy controller sends: a key struck again and again, the
    // volume and a drawbar moved, the modulation wheel, clock, active
    // sensing and a sysex, none of which may cost the audio a block.
    const std::vector<testing::JackTestClient::Message> pattern = {
        {0x90, 96, 100}, {0xB0, 7, 100}, {0xF8}, {0x80, 96, 0}, {0xB0, 72, 20},
        {0xB0, 1, 64},   {0xFE},         {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},
    };
    for (auto _ : bench) {
        const uint64_t underflows = designer.Output().Underflows();
        const uint64_t blocks = designer.Output().Blocks();
        const uint64_t dropped = designer.Midi().Dropped();
        if (streaming)
            keyboard.StartStreaming(pattern, 10000);
        // The window's side: it takes the commands when woken, as its
        // event loop would.
        uint64_t taken = 0;
        std::atomic<bool> done{false};
        std::thread window([&] {
            MidiCommand batch[256];
            while (!done.load()) {
                pollfd watched{designer.Midi().EventsFd(), POLLIN, 0};
                if (::poll(&watched, 1, 50) > 0)
                    for (size_t count; (count = designer.Midi().TakeEvents(batch, 256)) > 0;)
                        taken += count;
            }
        });
        const double load = MeanLoad(keyboard, std::chrono::seconds(10));
        const uint64_t sent = streaming ? keyboard.StopStreaming() : 0;
        done.store(true);
        window.join();
        bench.counters["events_sent"] = static_cast<double>(sent);
        bench.counters["commands_taken"] = static_cast<double>(taken);
        bench.counters["dropped"] = static_cast<double>(designer.Midi().Dropped() - dropped);
        bench.counters["blocks"] = static_cast<double>(designer.Output().Blocks() - blocks);
        bench.counters["xruns"] = static_cast<double>(designer.Output().Underflows() - underflows);
        bench.counters["dsp_load_percent"] = load;
    }
}

void BM_SourceKilledToRelease(benchmark::State& bench)
{
    Designer designer;
    if (!designer.OpenMidi())
        return Fail(bench, "JACK did not open");
    const HeldKeys& keys = designer.Session().Sound().RealtimeKeys();
    testing::PrivateFolder folder("zr7-bench-sequencer");
    double worst = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        // jack_midiseq presses C4 and E4 a tenth of a second after its start.
        testing::ChildProcess sequencer({"jack_midiseq", "zr7-bench-sequencer", "960000", "4800", "60", "950000",
                                         "4800", "64", "950000"},
                                        {}, folder / "sequencer.log");
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (keys.Bits() == 0 && Clock::now() < deadline) {
            designer.Midi().Connect("zr7-bench-sequencer:out");
            designer.Midi().WaitUntilSettled();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (keys.Bits() == 0)
            return Fail(bench, "the sequencer's notes did not arrive");
        bench.ResumeTiming();

        const Clock::time_point killed = Clock::now();
        sequencer.Kill();
        while (keys.Bits() != 0 && Clock::now() - killed < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        if (keys.Bits() != 0)
            return Fail(bench, "the notes stayed held");
        const double seconds = std::chrono::duration<double>(Clock::now() - killed).count();
        bench.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
    }
    bench.counters["worst_ms"] = worst * 1e3;
}

enum IdleWay { kPulsePaused, kPulseClosed, kJackPaused };

void BM_FirstKeyAfterIdle(benchmark::State& bench)
{
    const auto way = static_cast<IdleWay>(bench.range(0));
    const AudioOutputChoice choice = way == kJackPaused ? AudioOutputChoice::Jack : AudioOutputChoice::Default;
    Designer designer;
    if (!designer.Output().Open(choice))
        return Fail(bench, "the output did not open");
    bench::OutputListener listener;
    if (const std::optional<std::string> problem = listener.Open(way == kJackPaused))
        return Fail(bench, *problem);
    double worst = 0;
    double rendered = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        if (way == kPulseClosed)
            designer.Output().Close();
        else
            designer.Output().Pause();
        designer.Output().WaitUntilSettled();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        designer.Arm();
        listener.Listen();
        bench.ResumeTiming();

        // The key as the window plays it: held, then the output asked for.
        const Clock::time_point pressed = Clock::now();
        designer.Session().PressKey(24);
        designer.Output().Start(choice);
        const auto heard = [&] { return listener.Heard(); };
        while (!heard() && Clock::now() - pressed < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        if (!heard() || !designer.Rendered())
            return Fail(bench, "the key was not heard");
        const double seconds = std::chrono::duration<double>(*heard() - pressed).count();
        bench.SetIterationTime(seconds);
        worst = std::max(worst, seconds);
        rendered += std::chrono::duration<double>(*designer.Rendered() - pressed).count();
        bench.PauseTiming();
        designer.Session().ReleaseKey(24);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bench.ResumeTiming();
    }
    bench.counters["worst_ms"] = worst * 1e3;
    bench.counters["rendered_ms"] = rendered * 1e3 / static_cast<double>(bench.iterations());
}

enum IdleState { kPulsePlaying, kPulseIdlePaused, kPulseIdleClosed, kJackIdlePaused, kJackPlaying };

void BM_IdleCost(benchmark::State& bench)
{
    const auto idle = static_cast<IdleState>(bench.range(0));
    const bool onJack = idle == kJackIdlePaused || idle == kJackPlaying;
    Designer designer;
    if (!designer.Output().Open(onJack ? AudioOutputChoice::Jack : AudioOutputChoice::Default))
        return Fail(bench, "the output did not open");
    if (idle == kPulseIdlePaused || idle == kJackIdlePaused)
        designer.Output().Pause();
    if (idle == kPulseIdleClosed)
        designer.Output().Close();
    designer.Output().WaitUntilSettled();
    constexpr double kSeconds = 5;
    for (auto _ : bench) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const bench::ProcessCost ours = bench::CostOf(::getpid(), ::gettid());
        const bench::ProcessCost pulse = bench::CostOf(bench::Pulse().Pid());
        std::this_thread::sleep_for(std::chrono::duration<double>(kSeconds));
        const bench::ProcessCost oursAfter = bench::CostOf(::getpid(), ::gettid());
        const bench::ProcessCost pulseAfter = bench::CostOf(bench::Pulse().Pid());
        bench.counters["wakeups_per_s"] = (oursAfter.Switches - ours.Switches) / kSeconds;
        bench.counters["cpu_percent"] = (oursAfter.CpuNanoseconds - ours.CpuNanoseconds) / (kSeconds * 1e7);
        bench.counters["pulse_wakeups_per_s"] = (pulseAfter.Switches - pulse.Switches) / kSeconds;
        bench.counters["pulse_cpu_percent"] = (pulseAfter.CpuNanoseconds - pulse.CpuNanoseconds) / (kSeconds * 1e7);
    }
}

BENCHMARK(BM_MidiNoteToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_MidiStreamWhileAChordSounds)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_SourceKilledToRelease)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstKeyAfterIdle)
    ->Arg(kPulsePaused)
    ->Arg(kPulseClosed)
    ->Arg(kJackPaused)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_IdleCost)
    ->Arg(kPulsePlaying)
    ->Arg(kPulseIdlePaused)
    ->Arg(kPulseIdleClosed)
    ->Arg(kJackIdlePaused)
    ->Arg(kJackPlaying)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
