#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <optional>
#include <vector>

#include "audio/AudioOutput.h"
#include "audio/Recordings.h"
#include "audio/SoundServers.h"
#include "sound/SoundTestSupport.h"

namespace zr7::testing {
namespace {

// A sine that goes on from block to block, as the live sound does.
class SineRenderer {
public:
    SineRenderer(double hz, float amplitude) : hz_(hz), amplitude_(amplitude) {}
    AudioRenderer Renderer()
    {
        return [this](float* out, int frames) {
            for (int i = 0; i < frames; ++i, ++frame_) {
                const double phase = 2 * std::numbers::pi * hz_ * static_cast<double>(frame_) / kDefaultSampleRate;
                out[i] = amplitude_ * static_cast<float>(std::sin(phase));
            }
        };
    }

private:
    double hz_;
    float amplitude_;
    int64_t frame_ = 0;
};

// Where no server runs and no sound card is there, nothing opens.
bool NoSoundCard()
{
    return !std::filesystem::exists("/dev/snd");
}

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
    const std::optional<size_t> start =
        GapFreeStretch(samples, first + kDefaultSampleRate / 10, samples.size(), 2 * kWindow);
    ASSERT_TRUE(start) << "no half second without a gap in " << samples.size() << " samples";
    const Partial partial = MeasurePartial(samples, *start, kWindow, 440);
    EXPECT_NEAR(Decibels(partial.Amplitude / 0.5), 0, 0.05);
    EXPECT_NEAR(partial.Frequency, 440, 0.01);
}

// JACK is taken when chosen and its server runs, with the server's period;
// when the server goes away, the output notices and closes.
TEST(AudioOutput, PlaysThroughJackWhileItsServerRuns)
{
    SineRenderer sine(440, 0.5f);
    AudioOutput output(sine.Renderer());
    {
        ScopedEnvironment none("JACK_DEFAULT_SERVER", "zr7-no-server");
        EXPECT_FALSE(output.JackServerRuns());
    }
    JackServer jack;
    ASSERT_TRUE(jack.Ready()) << jack.Log();
    EXPECT_TRUE(output.JackServerRuns());
    EXPECT_FALSE(output.IsOpen()) << "asking opens nothing";
    ASSERT_TRUE(output.Open(AudioOutputChoice::Jack)) << output.OpenProblem();
    EXPECT_EQ(output.OutputName(), "JACK");
    EXPECT_EQ(output.BufferFrames(), 256u);
    EXPECT_GT(output.LatencyFrames(), 0);
    ASSERT_TRUE(WaitFor([&] { return output.Blocks() > 20; }));

    jack.Stop();
    EXPECT_TRUE(WaitFor([&] { return output.CheckLost(); }));
    EXPECT_FALSE(output.IsOpen());
    EXPECT_EQ(output.OutputName(), "");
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
// server at another rate than the sound's is named as the reason.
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
    EXPECT_NE(output.OpenProblem().find("44100"), std::string::npos) << output.OpenProblem();
}

}  // namespace
}  // namespace zr7::testing
