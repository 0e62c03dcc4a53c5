#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc/TaperTableView.h"
#include "sound/AllocationCounter.h"
#include "sound/KeyRun.h"
#include "sound/LiveSound.h"
#include "sound/SoundTestSupport.h"

namespace zr7::testing {
namespace {

// A run played live, in blocks of an audio callback's size that do not line
// up with its notes, is sample for sample the run that the sound core
// renders for a file at the same rate, at the live gain: keys change at
// their exact frames.
TEST(LiveSound, ARunPlaysEveryKeyAtItsFrameAsTheFileRenderDoes)
{
    const VoiceTable voices = EveryKeyOnOneDrawbar();
    for (const int rate : {48000, 44100, 96000}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz");
        const KeyRun run{AllKeys(), 0.05, 0.0125, rate};
        std::vector<float> expected;
        RenderKeyRun(voices, run, [&](const float* samples, int frames) {
            expected.insert(expected.end(), samples, samples + frames);
        });
        ASSERT_EQ(KeyRunGain(voices, run), kHeadroomGain);

        LiveSound live;
        ASSERT_TRUE(live.SetSampleRate(rate));
        live.VoicesToWrite() = voices;
        live.PublishVoices();
        live.StartRun(0.05, 0.0125);
        EXPECT_TRUE(live.RunPlaying());
        std::vector<float> played(expected.size() + 1000);
        std::vector<int> runKeys;
        runKeys.reserve(played.size() / 237 + 1);
        AllocationCount allocations;
        for (size_t done = 0; done < played.size(); done += 237) {
            live.Render(played.data() + done, static_cast<int>(std::min<size_t>(237, played.size() - done)));
            if (done < expected.size())
                runKeys.push_back(live.RunKey());
        }
        EXPECT_EQ(allocations.Count(), 0u);
        const double scale = LiveSound::kGain / kHeadroomGain;
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_NEAR(played[i], expected[i] * scale, 1e-7) << "frame " << i;
        for (size_t i = expected.size(); i < played.size(); ++i)
            ASSERT_LT(std::abs(played[i]), 1e-6f) << "after the run, frame " << i;
        EXPECT_FALSE(live.RunPlaying());
        EXPECT_EQ(live.RunKey(), -1);
        // The key shown follows the run: the last block of the first note holds C2.
        EXPECT_EQ(runKeys.front(), 0);
        EXPECT_GT(*std::max_element(runKeys.begin(), runKeys.end()), 55);
    }
}

// A run that the output's rate changes under goes on with the key it holds
// and keeps its time: 61 notes of 0.0625 s with their gaps, 3.8125 s in all.
TEST(LiveSound, ARunKeepsItsTimeThroughARateChange)
{
    LiveSound live;
    live.VoicesToWrite() = EveryKeyOnOneDrawbar();
    live.PublishVoices();
    live.StartRun(0.05, 0.0125);
    std::vector<float> block(64);
    double seconds = 0;
    auto render = [&] {
        live.Render(block.data(), 64);
        seconds += 64.0 / live.SampleRate();
    };
    while (seconds < 1.01)
        render();
    const int key = live.RunKey();
    EXPECT_EQ(key, 16);
    ASSERT_TRUE(live.SetSampleRate(96000));
    render();
    EXPECT_EQ(live.RunKey(), key);
    while (live.RunPlaying() && seconds < 10)
        render();
    EXPECT_NEAR(seconds, 61 * 0.0625, 64.0 / 96000);
}

// A second command wins: a run stopped ends at the next block with its key
// released; a new start begins from the lowest key again; keys held by hand
// sound beside the run and stay when it stops.
TEST(LiveSound, ARunStopsAtTheNextBlockAndLeavesHeldKeysSounding)
{
    LiveSound live;
    live.VoicesToWrite() = EveryKeyOnOneDrawbar();
    live.PublishVoices();
    std::vector<float> block(256);
    auto render = [&](int blocks) {
        for (int i = 0; i < blocks; ++i)
            live.Render(block.data(), static_cast<int>(block.size()));
    };

    live.SetKeyHeld(40, true);
    live.StartRun(0.1, 0);
    render(40);  // 0.21 s: the third key
    EXPECT_EQ(live.RunKey(), 2);
    live.StopRun();
    EXPECT_FALSE(live.RunPlaying()) << "stopped as the window sees it at once";
    render(1);
    EXPECT_EQ(live.RunKey(), -1);

    live.StartRun(0.1, 0);
    live.StopRun();
    live.StartRun(0.1, 0);
    render(1);
    EXPECT_TRUE(live.RunPlaying());
    EXPECT_EQ(live.RunKey(), 0);
    live.StopRun();
    render(20);  // past the release

    // Only the held key is left: its partial, no other.
    std::vector<float> samples(kDefaultSampleRate / 10 + 2 * kHalfSecondFrames);
    live.Render(samples.data(), static_cast<int>(samples.size()));
    const VoiceTable voices = EveryKeyOnOneDrawbar();
    const KeyVoice& voice = voices.Keys[40];
    const double expected = voice.Amplitudes[0] * LiveSound::kGain;
    auto partial = [&](int tg) {
        return MeasurePartial(samples, kDefaultSampleRate / 10, kHalfSecondFrames,
                              voices.Frequencies[static_cast<size_t>(tg)])
            .Amplitude;
    };
    EXPECT_NEAR(partial(voice.Tgs[0]), expected, expected * 1e-3);
    EXPECT_LT(partial(13), 1e-6) << "the run's C2, released";
    EXPECT_LT(partial(15), 1e-6) << "the stopped run's D2, released";
}

}  // namespace
}  // namespace zr7::testing
