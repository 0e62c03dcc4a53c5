// The limiter on its own, and the live sound's headroom with it on the
// sample folder's taper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "calc/TaperTableView.h"
#include "core/DesignerState.h"
#include "sound/AllocationCounter.h"
#include "sound/Limiter.h"
#include "sound/LiveSound.h"
#include "sound/SampleTaper.h"
#include "sound/SoundTestSupport.h"

namespace zr7::testing {
namespace {

// A 100 Hz sine at an amplitude, over a number of seconds.
std::vector<float> Sine(double amplitude, double seconds, int rate)
{
    std::vector<float> samples(static_cast<size_t>(FramesOfSeconds(seconds, rate)));
    for (size_t i = 0; i < samples.size(); ++i) {
        const double phase = 2 * std::numbers::pi * 100 * static_cast<double>(i) / rate;
        samples[i] = static_cast<float>(amplitude * std::sin(phase));
    }
    return samples;
}

// Through the limiter in blocks of 256 frames; true when it acted in any.
bool Limit(Limiter& limiter, std::vector<float>& samples)
{
    bool acted = false;
    for (size_t done = 0; done < samples.size(); done += 256) {
        const int frames = static_cast<int>(std::min<size_t>(256, samples.size() - done));
        acted = limiter.Process(samples.data() + done, frames) || acted;
    }
    return acted;
}

// Below the threshold the limiter leaves every sample as it is. A sine at
// twice full scale comes out at the threshold at most. After a single
// sample at twice full scale the gain holds at half the threshold for
// 50 ms, then rises back on a 200 ms exponential without a step, until the
// sound passes unchanged again: the same times at any rate.
TEST(Limiter, ActsOnlyAboveTheThresholdHoldsAndReleasesSmoothly)
{
    for (const int rate : {48000, 96000, 8000}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz");
        Limiter limiter(rate);
        const std::vector<float> quiet = Sine(Limiter::kThreshold, 0.5, rate);
        std::vector<float> passed = quiet;
        EXPECT_FALSE(Limit(limiter, passed));
        EXPECT_EQ(passed, quiet);
        EXPECT_TRUE(limiter.Settled());

        std::vector<float> loud = Sine(2, 0.5, rate);
        EXPECT_TRUE(Limit(limiter, loud));
        float peak = 0;
        for (float sample : loud)
            peak = std::max(peak, std::abs(sample));
        EXPECT_LE(peak, Limiter::kThreshold * (1 + 1e-6f));
        EXPECT_GT(peak, Limiter::kThreshold * 0.999f);

        Limiter fresh(rate);
        float impulse = 2;
        EXPECT_TRUE(fresh.Process(&impulse, 1));
        EXPECT_NEAR(impulse, Limiter::kThreshold, 1e-6);
        // The gain, one frame at a time, over silence from the impulse on.
        std::vector<float> gains{fresh.Gain()};
        for (int i = 0; i < 4 * rate; ++i) {
            float silence = 0;
            EXPECT_FALSE(fresh.Process(&silence, 1));
            gains.push_back(fresh.Gain());
        }
        const auto at = [&](double seconds) { return gains[static_cast<size_t>(FramesOfSeconds(seconds, rate))]; };
        EXPECT_NEAR(at(0), Limiter::kThreshold / 2, 1e-6);
        EXPECT_EQ(at(0.05), at(0)) << "held";
        EXPECT_GT(at(0.051), at(0)) << "released";
        EXPECT_NEAR((1 - at(0.05 + 0.2)) / (1 - at(0.05)), std::exp(-1.0), 0.01) << "over 200 ms";
        for (size_t i = 1; i < gains.size(); ++i) {
            ASSERT_GE(gains[i], gains[i - 1]) << i;
            ASSERT_LT(gains[i] - gains[i - 1], 1e-3f) << i;
        }
        EXPECT_TRUE(fresh.Settled());
        std::vector<float> again = quiet;
        EXPECT_FALSE(Limit(fresh, again));
        EXPECT_EQ(again, quiet);
    }
}

// The live sound with keys held at all nine drawbars of a set, rendered in
// blocks for two seconds; the peak of what it rendered.
float RenderChord(LiveSound& live, const DesignerState& taper, int set, const std::vector<int>& keys)
{
    BuildVoiceTable(TaperTableView(taper.TaperTable), set, *RegistrationFromText("888888888"), Tuning::Gear,
                    live.VoicesToWrite());
    live.PublishVoices();
    for (int key : keys)
        live.SetKeyHeld(key, true);
    std::vector<float> block(256);
    float peak = 0;
    AllocationCount allocations;
    for (int done = 0; done < 2 * kDefaultSampleRate; done += 256) {
        live.Render(block.data(), 256);
        for (float sample : block)
            peak = std::max(peak, std::abs(sample));
    }
    EXPECT_EQ(allocations.Count(), 0u);
    return peak;
}

// At the default volume a ten-key chord of the loudest keys, C2 to A2, at
// 888888888 leaves the limiter alone in every set of the samples; all 61
// keys at the highest volume are held below full scale by it, and its count
// of actions rises while they sound.
TEST(LiveSound, LeavesRoomForTenKeysAndLimitsAllKeysBelowFullScale)
{
    DesignerState taper;
    LoadSampleTaper(taper);
    const std::vector<int> tenKeys{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int set = 0; set < kSetCount; ++set) {
        SCOPED_TRACE("set " + std::to_string(set));
        LiveSound live;
        const float peak = RenderChord(live, taper, set, tenKeys);
        EXPECT_LT(peak, Limiter::kThreshold);
        EXPECT_GT(peak, 0.1f) << "the chord sounded";
        EXPECT_EQ(live.LimiterActions(), 0u);
    }

    LiveSound live;
    live.SetVolume(2);
    std::vector<int> allKeys;
    for (int key = 0; key < kKeyCount; ++key)
        allKeys.push_back(key);
    const float peak = RenderChord(live, taper, 3, allKeys);
    EXPECT_LT(peak, 1.0f);
    EXPECT_LE(peak, Limiter::kThreshold * (1 + 1e-6f));
    const uint64_t actions = live.LimiterActions();
    EXPECT_GT(actions, 0u);
    RenderChord(live, taper, 3, allKeys);
    EXPECT_GT(live.LimiterActions(), actions) << "still acting while the keys sound";
}

}  // namespace
}  // namespace zr7::testing
