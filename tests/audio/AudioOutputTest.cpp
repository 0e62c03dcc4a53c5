#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "audio/AudioOutput.h"
#include "audio/JackTestClient.h"
#include "audio/Recordings.h"
#include "audio/SoundServers.h"
#include "sound/SoundTestSupport.h"

namespace zr7::testing {
namespace {

// A sine that goes on from block to block, as the live sound does, at the
// rate the output prepared it for.
class SineRenderer {
public:
    SineRenderer(double hz, float amplitude) : hz_(hz), amplitude_(amplitude) {}
    AudioRenderer Renderer()
    {
        return [this](float* out, int frames) {
            const double rate = rate_.load();
            for (int i = 0; i < frames; ++i, ++frame_) {
                const double phase = 2 * std::numbers::pi * hz_ * static_cast<double>(frame_) / rate;
                out[i] = amplitude_ * static_cast<float>(std::sin(phase));
            }
        };
    }
    // Takes any rate, and tells on which thread it was told.
    AudioPrepare Prepare()
    {
        return [this](unsigned rate, std::string&) {
            rate_.store(rate);
            preparedOn_ = std::this_thread::get_id();
            return true;
        };
    }
    std::thread::id PreparedOn() const { return preparedOn_; }

private:
    double hz_;
    float amplitude_;
    std::atomic<unsigned> rate_{kDefaultSampleRate};
    std::thread::id preparedOn_;
    int64_t frame_ = 0;
};

// Where no server runs and no sound card is there, nothing opens.
bool NoSoundCard()
{
    return !std::filesystem::exists("/dev/snd");
}

// The amplitude and frequency of the sine in a recording, on the first
// stretch of half a second without a gap after its first tenth of a second:
// on a busy machine a client can miss a cycle, and JACK plays silence then.
Partial SineIn(const std::vector<float>& samples, int rate)
{
    const size_t window = static_cast<size_t>(rate / 4);
    const std::optional<size_t> start =
        GapFreeStretch(samples, static_cast<size_t>(rate / 10), samples.size(), 2 * window);
    if (!start) {
        ADD_FAILURE() << "no half second without a gap in " << samples.size() << " samples";
        return {};
    }
    return MeasurePartial(samples, *start, window, 440, rate);
}

// What this process writes to its standard error while it lives.
class CapturedErrors {
public:
    CapturedErrors() : file_(std::tmpfile()), saved_(::dup(2))
    {
        std::fflush(stderr);
        ::dup2(::fileno(file_), 2);
    }
    ~CapturedErrors()
    {
        Stop();
        std::fclose(file_);
    }
    std::string Stop()
    {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, 2);
            ::close(saved_);
            saved_ = -1;
        }
        std::string text;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }

private:
    std::FILE* file_;
    int saved_;
};

// The default output is the PulseAudio server: the null sink's monitor
// records what the callback rendered, at its amplitude and frequency, on a
// stretch without a gap.
TEST(AudioOutput, PlaysThroughThePulseAudioServer)
{
    PulseServer pulse;
    ASSERT_TRUE(pulse.Ready()) << pulse.Log();
    SineRenderer sine(440, 0.5f);
    AudioOutput output(sine.Renderer());
    EXPECT_FALSE(output.IsOpen()) << "nothing opens before Open";
    MonitorRecording recording(pulse);
    ASSERT_TRUE(recording.Ready());

    ASSERT_TRUE(output.Open(AudioOutputChoice::Default)) << output.OpenProblem();
    EXPECT_EQ(output.OutputName(), "PulseAudio");
    EXPECT_EQ(output.BufferFrames(), AudioOutput::kBufferFrames);
    ASSERT_TRUE(WaitFor([&] { return recording.Frames() > kDefaultSampleRate * 2; }, std::chrono::seconds(60)));
    EXPECT_FALSE(output.CheckLost());
    output.Close();
    const std::vector<float> samples = recording.Stop();

    size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < 0.01f)
        ++first;
    constexpr size_t kWindow = kDefaultSampleRate / 4;
    const std::optional<size_t> start = GapFreeStretch(samples, first + kDefaultSampleRate / 10, samples.size(), 2 * kWindow);
    ASSERT_TRUE(start) << "no half second without a gap in " << samples.size() << " samples";
    const Partial partial = MeasurePartial(samples, *start, kWindow, 440);
    EXPECT_NEAR(Decibels(partial.Amplitude / 0.5), 0, 0.05);
    EXPECT_NEAR(partial.Frequency, 440, 0.01);
}

// JACK is taken when chosen and its server runs, with the server's period:
// a client of the designer's own whose two ports both carry the sound; when
// the server goes away, the output notices and closes.
TEST(AudioOutput, PlaysThroughJackWhileItsServerRuns)
{
    SineRenderer sine(440, 0.5f);
    AudioOutput output(sine.Renderer(), sine.Prepare());
    {
        ScopedEnvironment none("JACK_DEFAULT_SERVER", "zr7-no-server");
        EXPECT_FALSE(output.JackServerRuns());
    }
    JackServer jack;
    ASSERT_TRUE(jack.Ready()) << jack.Log();
    EXPECT_TRUE(output.JackServerRuns());
    EXPECT_FALSE(output.IsOpen()) << "asking opens nothing";
    ASSERT_TRUE(output.Open(AudioOutputChoice::Jack)) << output.OpenProblem();
    const AudioOutput::Status status = output.TakeStatus();
    EXPECT_EQ(status.Name, "JACK");
    EXPECT_EQ(status.BufferFrames, 256u);
    EXPECT_EQ(status.SampleRate, 48000u);
    EXPECT_EQ(status.LeftPort, "zr7-tapering-designer:out_left");
    EXPECT_EQ(status.RightPort, "zr7-tapering-designer:out_right");
    EXPECT_GT(status.LatencyFrames, 0);

    JackTestClient listener("zr7-listener", 2);
    ASSERT_TRUE(listener.Active());
    ASSERT_TRUE(listener.Connect(kDesignerLeftPort, listener.AudioIn(0)));
    ASSERT_TRUE(listener.Connect(kDesignerRightPort, listener.AudioIn(1)));
    const std::vector<std::vector<float>> recorded = listener.Record(2 * kDefaultSampleRate);
    ASSERT_EQ(recorded.size(), 2u);
    for (const std::vector<float>& port : recorded) {
        const Partial partial = SineIn(port, kDefaultSampleRate);
        EXPECT_NEAR(Decibels(partial.Amplitude / 0.5), 0, 0.05);
        EXPECT_NEAR(partial.Frequency, 440, 0.01);
    }
    EXPECT_EQ(recorded[0], recorded[1]) << "both ports carry the one mono signal";

    jack.Stop();
    EXPECT_TRUE(WaitFor([&] { return output.CheckLost(); }));
    EXPECT_FALSE(output.IsOpen());
    EXPECT_EQ(output.OutputName(), "");
    EXPECT_NE(output.TakeStatus().Problem.find("shut down"), std::string::npos);
}

// The ports go to the first two physical playback ports, or to none for a
// user who wires them with a patchbay; the choice applies to an open
// stream at once, and leaves the patchbay's connections as they are.
TEST(AudioOutput, ConnectsItsPortsToThePlaybackPortsUnlessToldNot)
{
    JackServer jack;
    ASSERT_TRUE(jack.Ready()) << jack.Log();
    JackTestClient patchbay("zr7-patchbay", 1);
    ASSERT_TRUE(patchbay.Active());
    using Connections = std::vector<std::string>;
    const auto connections = [&] {
        std::vector<Connections> ports = {patchbay.ConnectionsOf(kDesignerLeftPort),
                                          patchbay.ConnectionsOf(kDesignerRightPort)};
        for (Connections& port : ports)
            std::sort(port.begin(), port.end());
        return ports;
    };
    const std::vector<Connections> playback = {{"system:playback_1", patchbay.AudioIn(0)}, {"system:playback_2"}};
    const std::vector<Connections> none = {{patchbay.AudioIn(0)}, {}};
    for (const bool connect : {true, false}) {
        SCOPED_TRACE(connect ? "connected" : "left for a patchbay");
        SineRenderer sine(440, 0.5f);
        AudioOutput output(sine.Renderer(), sine.Prepare());
        output.SetConnectJackPorts(connect);
        ASSERT_TRUE(output.Open(AudioOutputChoice::Jack)) << output.OpenProblem();
        ASSERT_TRUE(patchbay.Connect(kDesignerLeftPort, patchbay.AudioIn(0)));
        EXPECT_EQ(connections(), connect ? playback : none);

        output.SetConnectJackPorts(!connect);
        output.WaitUntilSettled();
        patchbay.WaitCycles(2);
        EXPECT_EQ(connections(), connect ? none : playback);
    }
}

// The sound is rendered at the server's rate: told to the renderer's side
// on the output's own thread before the stream starts, and a sine rendered
// at that rate sits at its frequency in the recording.
TEST(AudioOutput, FollowsTheServersRate)
{
    JackServer jack(44100);
    ASSERT_TRUE(jack.Ready()) << jack.Log();
    SineRenderer sine(440, 0.5f);
    AudioOutput output(sine.Renderer(), sine.Prepare());
    ASSERT_TRUE(output.Open(AudioOutputChoice::Jack)) << output.OpenProblem();
    EXPECT_EQ(output.TakeStatus().SampleRate, 44100u);
    EXPECT_NE(sine.PreparedOn(), std::thread::id());
    EXPECT_NE(sine.PreparedOn(), std::this_thread::get_id());

    JackTestClient listener("zr7-listener", 1);
    ASSERT_TRUE(listener.Active());
    ASSERT_TRUE(listener.Connect(kDesignerLeftPort, listener.AudioIn(0)));
    const std::vector<std::vector<float>> recorded = listener.Record(2 * 44100);
    ASSERT_EQ(recorded.size(), 1u);
    const Partial partial = SineIn(recorded[0], 44100);
    EXPECT_NEAR(Decibels(partial.Amplitude / 0.5), 0, 0.05);
    EXPECT_NEAR(partial.Frequency, 440, 0.01);
}

// The window only asks: Start returns while the output's thread is still
// preparing the stream, and the ready descriptor tells when it plays.
TEST(AudioOutput, NeverWaitsForTheDevice)
{
    JackServer jack;
    ASSERT_TRUE(jack.Ready()) << jack.Log();
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<bool> preparing{false};
    SineRenderer sine(440, 0.5f);
    AudioOutput output(sine.Renderer(), [&](unsigned, std::string&) {
        preparing.store(true);
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return release; });
        return true;
    });
    // The output's descriptor, watched as a window watches it.
    const auto readable = [&](int milliseconds) {
        pollfd watched{output.ReadyFd(), POLLIN, 0};
        return ::poll(&watched, 1, milliseconds) > 0;
    };

    output.Start(AudioOutputChoice::Jack);
    EXPECT_EQ(output.TakeStatus().Now, AudioOutput::State::Opening);
    ASSERT_TRUE(WaitFor([&] { return preparing.load(); }));
    EXPECT_FALSE(readable(0));
    output.Start(AudioOutputChoice::Jack);  // a second key while it opens
    EXPECT_EQ(output.TakeStatus().Now, AudioOutput::State::Opening);
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    ASSERT_TRUE(readable(10000));
    output.WaitUntilSettled();
    const AudioOutput::Status status = output.TakeStatus();
    EXPECT_EQ(status.Now, AudioOutput::State::Playing);
    EXPECT_EQ(status.Name, "JACK");
    EXPECT_FALSE(readable(0)) << "taking the status makes it unreadable";
    EXPECT_TRUE(WaitFor([&] { return output.Blocks() > 10; }));
}

// JACK chosen while its server is down: the default output plays and the
// status says why; once the server runs again, the next Start moves to it.
TEST(AudioOutput, UsesJackAgainWhenItsServerComesBack)
{
    PulseServer pulse;
    ASSERT_TRUE(pulse.Ready()) << pulse.Log();
    MonitorRecording recording(pulse);  // keeps the null sink's clock going
    SineRenderer sine(440, 0.5f);
    AudioOutput output(sine.Renderer(), sine.Prepare());
    std::optional<JackServer> jack;
    {
        ScopedEnvironment none("JACK_DEFAULT_SERVER", "zr7-no-server");
        ASSERT_TRUE(output.Open(AudioOutputChoice::Jack));
        const AudioOutput::Status status = output.TakeStatus();
        EXPECT_EQ(status.Name, "PulseAudio");
        EXPECT_EQ(status.Problem, "JACK: no JACK server runs that a client can join");
    }
    jack.emplace();
    ASSERT_TRUE(jack->Ready()) << jack->Log();
    std::this_thread::sleep_for(AudioOutput::kJackRetryInterval);
    output.Start(AudioOutputChoice::Jack);
    output.WaitUntilSettled();
    const AudioOutput::Status status = output.TakeStatus();
    EXPECT_EQ(status.Name, "JACK");
    EXPECT_EQ(status.Problem, "");
    const uint64_t blocks = output.Blocks();
    EXPECT_TRUE(WaitFor([&] { return output.Blocks() > blocks + 10; }));

    output.Start(AudioOutputChoice::Default);
    output.WaitUntilSettled();
    EXPECT_EQ(output.TakeStatus().Name, "PulseAudio");
}

// A pause stops the rendering and the next Start resumes the same stream:
// on JACK the client stays, with the same ports, and plays silence meanwhile.
TEST(AudioOutput, PausesAndResumesTheSameStream)
{
    PulseServer pulse;
    ASSERT_TRUE(pulse.Ready()) << pulse.Log();
    MonitorRecording recording(pulse);
    JackServer jack;
    ASSERT_TRUE(jack.Ready()) << jack.Log();
    JackTestClient listener("zr7-listener", 1);
    ASSERT_TRUE(listener.Active());
    for (const AudioOutputChoice choice : {AudioOutputChoice::Default, AudioOutputChoice::Jack}) {
        const bool onJack = choice == AudioOutputChoice::Jack;
        SCOPED_TRACE(onJack ? "JACK" : "PulseAudio");
        SineRenderer sine(440, 0.5f);
        AudioOutput output(sine.Renderer(), sine.Prepare());
        ASSERT_TRUE(output.Open(choice)) << output.OpenProblem();
        if (onJack) {
            ASSERT_TRUE(listener.Connect(kDesignerLeftPort, listener.AudioIn(0)));
        }
        const auto port = [&] {
            return jack_port_uuid(jack_port_by_name(listener.Client(), kDesignerLeftPort.c_str()));
        };
        const jack_uuid_t client = onJack ? port() : 0;
        ASSERT_TRUE(WaitFor([&] { return output.Blocks() > 10; }));

        output.Pause();
        output.WaitUntilSettled();
        const AudioOutput::Status paused = output.TakeStatus();
        EXPECT_EQ(paused.Now, AudioOutput::State::Paused) << paused.Problem;
        const uint64_t blocks = output.Blocks();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(output.Blocks(), blocks);
        if (onJack) {
            const std::vector<std::vector<float>> silence = listener.Record(4800);
            ASSERT_EQ(silence.size(), 1u);
            EXPECT_EQ(silence[0], std::vector<float>(4800, 0.0f));
            EXPECT_EQ(port(), client) << "the same client and port";
        }

        output.Start(choice);
        output.WaitUntilSettled();
        EXPECT_EQ(output.TakeStatus().Now, AudioOutput::State::Playing);
        EXPECT_TRUE(WaitFor([&] { return output.Blocks() > blocks + 10; }));
        if (onJack) {
            EXPECT_EQ(port(), client);
        }
    }
}

// RtAudio and JACK print their messages on the terminal unless told
// otherwise ("RtAudio pulse: running realtime scheduling" at every opening):
// none of them reaches it, whether an output opens or not.
TEST(AudioOutput, KeepsTheLibrariesMessagesOffTheTerminal)
{
    PulseServer pulse;
    ASSERT_TRUE(pulse.Ready()) << pulse.Log();
    MonitorRecording recording(pulse);
    CapturedErrors errors;
    {
        SineRenderer sine(440, 0.5f);
        AudioOutput output(sine.Renderer(), sine.Prepare());
        ScopedEnvironment none("JACK_DEFAULT_SERVER", "zr7-no-server");
        ASSERT_TRUE(output.Open(AudioOutputChoice::Jack));
        ASSERT_TRUE(WaitFor([&] { return output.Blocks() > 10; }));
        EXPECT_NE(output.TakeStatus().RealTime, -1);
        output.Close();
    }
    EXPECT_EQ(errors.Stop(), "");
}

// A PulseAudio server that stops while the stream plays: the output notices
// and closes, and the callback stops being called.
TEST(AudioOutput, NoticesAPulseAudioServerThatGoesAway)
{
    PulseServer pulse;
    ASSERT_TRUE(pulse.Ready()) << pulse.Log();
    MonitorRecording recording(pulse);  // keeps the null sink's clock going
    SineRenderer sine(440, 0.5f);
    AudioOutput output(sine.Renderer());
    ASSERT_TRUE(output.Open(AudioOutputChoice::Default));
    ASSERT_TRUE(WaitFor([&] { return output.Blocks() > 10; }));
    pulse.Stop();
    EXPECT_TRUE(WaitFor([&] { return output.CheckLost(); }));
    const uint64_t blocks = output.Blocks();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(output.Blocks(), blocks);
}

// Without any server or card nothing opens and nothing breaks; a JACK
// server at another rate than a renderer without a prepare callback takes
// is named as the reason.
TEST(AudioOutput, WithoutAServerNothingOpens)
{
    if (!NoSoundCard())
        GTEST_SKIP() << "this machine has a sound card, which ALSA would open";
    PrivateFolder empty("zr7-empty");
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", empty.Path().string());
    ScopedEnvironment server("PULSE_SERVER", "unix:" + empty / "no-server");
    ScopedEnvironment jackServer("JACK_DEFAULT_SERVER", "zr7-no-server");
    SineRenderer sine(440, 0.5f);
    AudioOutput output(sine.Renderer());
    for (AudioOutputChoice choice : {AudioOutputChoice::Default, AudioOutputChoice::Jack}) {
        EXPECT_FALSE(output.Open(choice));
        EXPECT_FALSE(output.IsOpen());
        EXPECT_FALSE(output.CheckLost());
    }
    EXPECT_EQ(output.OpenProblem().rfind("JACK: ", 0), 0u) << output.OpenProblem();

    JackServer jack(44100);
    ASSERT_TRUE(jack.Ready()) << jack.Log();
    EXPECT_FALSE(output.Open(AudioOutputChoice::Jack));
    EXPECT_EQ(output.OpenProblem().rfind("JACK: it runs at 44100 Hz, the sound at 48000 Hz", 0), 0u)
        << output.OpenProblem();
}

}  // namespace
}  // namespace zr7::testing
