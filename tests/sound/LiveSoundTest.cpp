#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

#include "calc/TaperTableView.h"
#include "sound/AllocationCounter.h"
#include "sound/LiveSound.h"
#include "sound/SoundTestSupport.h"
#include "sound/VoiceTableExchange.h"

namespace zr7::testing {
namespace {

// Fills a whole table with one number, so that a table read while it was
// being written shows two.
void FillWith(VoiceTable& table, double value)
{
    table.Frequencies.fill(value);
    for (KeyVoice& voice : table.Keys) {
        voice.TgCount = static_cast<int>(value);
        voice.Amplitudes.fill(value);
    }
}

bool HoldsOnly(const VoiceTable& table, double value)
{
    for (double frequency : table.Frequencies)
        if (frequency != value)
            return false;
    for (const KeyVoice& voice : table.Keys) {
        if (voice.TgCount != static_cast<int>(value))
            return false;
        for (double amplitude : voice.Amplitudes)
            if (amplitude != value)
                return false;
    }
    return true;
}

// One thread publishes tables as fast as it can while another takes them:
// every table taken is whole, and newer than or the same as the one before.
// The writer lets the reader catch up after every so many tables, so that
// the two overlap on any machine.
TEST(VoiceTableExchange, TheReaderTakesWholeTablesNewestFirstWithoutWaiting)
{
    VoiceTableExchange exchange;
    EXPECT_EQ(exchange.TakeNewest(), nullptr);
    constexpr int kTables = 20000;
    constexpr int kRound = 64;
    std::atomic<bool> writerDone{false};
    std::atomic<double> seen{0};
    std::thread writer([&] {
        for (int n = 1; n <= kTables; ++n) {
            FillWith(exchange.ToWrite(), n);
            exchange.Publish();
            while (n % kRound == 0 && seen.load() < n)
                std::this_thread::yield();
        }
        writerDone = true;
    });
    double last = 0;
    int taken = 0;
    bool whole = true;
    bool ordered = true;
    while (!writerDone || last < kTables) {
        const VoiceTable* table = exchange.TakeNewest();
        if (table == nullptr)
            continue;
        const double value = table->Frequencies[0];
        whole = whole && HoldsOnly(*table, value);
        ordered = ordered && value >= last;
        taken += value != last;
        last = value;
        seen = value;
    }
    writer.join();
    EXPECT_TRUE(whole);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(last, kTables);
    EXPECT_GE(taken, kTables / kRound);
}

// The audio side takes the newest voices and the keys held at the start of
// each block, and plays them at the volume over the live gain.
TEST(LiveSound, EachBlockPlaysTheNewestVoicesAndHeldKeys)
{
    TaperFixture taper;
    taper.SetWire(2, 24, "37", 255);
    LiveSound live;
    auto publish = [&](int level) {
        taper.SetWire(2, 24, "37", level);
        BuildVoiceTable(TaperTableView(taper.Table()), 0, *RegistrationFromText("008000000"), Tuning::Gear,
                        live.VoicesToWrite());
        live.PublishVoices();
    };
    const double hz = GearHz(85, 104, 16);
    std::vector<float> samples(kDefaultSampleRate / 10 + 2 * kHalfSecondFrames);
    auto render = [&] {
        AllocationCount allocations;
        for (size_t done = 0; done < samples.size(); done += 256)
            live.Render(samples.data() + done, static_cast<int>(std::min<size_t>(256, samples.size() - done)));
        EXPECT_EQ(allocations.Count(), 0u);
        return MeasurePartial(samples, kDefaultSampleRate / 10, kHalfSecondFrames, hz).Amplitude;
    };

    live.SetKeyHeld(24, true);
    EXPECT_EQ(render(), 0) << "no voices yet";
    publish(255);
    EXPECT_NEAR(Decibels(render() / LiveSound::kGain), 0, 0.05);
    publish(64);
    publish(128);  // only the newest is heard
    live.SetVolume(0.5f);
    EXPECT_NEAR(Decibels(render() / LiveSound::kGain), Decibels(0.5 * 128 / 255), 0.05);
    live.SetKeyHeld(24, false);
    EXPECT_LT(render(), 1e-6);
}

// A realtime source holds keys from its own thread without allocating, and
// they sound beside the window's: a key held by both sounds until both let
// go, and the source's All off leaves the window's keys sounding. What the
// source holds reads back on any thread.
TEST(LiveSound, ARealtimeSourceHoldsKeysBesideTheWindows)
{
    const VoiceTable voices = EveryKeyOnOneDrawbar();
    LiveSound live;
    live.VoicesToWrite() = voices;
    live.PublishVoices();
    // The partial of each key's own TG, and the amplitude it sounds at.
    auto sounding = [&](std::initializer_list<int> keys) {
        std::vector<float> samples(kDefaultSampleRate / 10 + 2 * kHalfSecondFrames);
        for (size_t done = 0; done < samples.size(); done += 256)
            live.Render(samples.data() + done, static_cast<int>(std::min<size_t>(256, samples.size() - done)));
        std::vector<int> found;
        for (int key = 20; key < 40; ++key) {
            const KeyVoice& voice = voices.Keys[static_cast<size_t>(key)];
            const double expected = voice.Amplitudes[0] * LiveSound::kGain;
            const double amplitude = MeasurePartial(samples, kDefaultSampleRate / 10, kHalfSecondFrames,
                                                    voices.Frequencies[static_cast<size_t>(voice.Tgs[0])])
                                         .Amplitude;
            if (amplitude > expected / 2) {
                EXPECT_NEAR(amplitude, expected, expected * 2e-3) << "key " << key;
                found.push_back(key);
            }
        }
        EXPECT_EQ(found, std::vector<int>(keys));
    };
    auto fromItsThread = [&](const std::function<void(HeldKeys&)>& action) {
        std::thread([&] {
            AllocationCount allocations;
            action(live.RealtimeKeys());
            EXPECT_EQ(allocations.Count(), 0u);
        }).join();
    };

    live.SetKeyHeld(24, true);
    fromItsThread([](HeldKeys& keys) {
        keys.Hold(24, true);
        keys.Hold(28, true);
        keys.Hold(61, true);  // beyond the manual
        keys.Hold(-1, true);
    });
    EXPECT_EQ(live.RealtimeKeys().Bits(), HeldKeys::Bit(24) | HeldKeys::Bit(28));
    EXPECT_TRUE(live.RealtimeKeys().Held(28));
    EXPECT_FALSE(live.RealtimeKeys().Held(61));
    sounding({24, 28});

    fromItsThread([](HeldKeys& keys) { keys.Hold(24, false); });
    sounding({24, 28});
    fromItsThread([](HeldKeys& keys) {
        keys.Hold(31, true);
        keys.ReleaseAll();
    });
    EXPECT_EQ(live.RealtimeKeys().Bits(), 0u);
    sounding({24});
    live.SetKeyHeld(24, false);
    sounding({});
}

// The output tells when it has gone silent, and for how long: not while a
// key of either source is held or fading out, a run goes on (in its gaps
// too) or the limiter's gain is still coming back.
TEST(LiveSound, TellsWhenItIsSilentAndForHowLong)
{
    LiveSound live;
    live.VoicesToWrite() = EveryKeyOnOneDrawbar();
    live.PublishVoices();
    constexpr int kBlock = 64;
    std::vector<float> block(kBlock);
    auto render = [&](double seconds) {
        for (int64_t done = 0; done < FramesOfSeconds(seconds, kDefaultSampleRate); done += kBlock)
            live.Render(block.data(), kBlock);
    };
    EXPECT_FALSE(live.Silent()) << "nothing rendered yet";
    EXPECT_EQ(live.SilentFrames(), 0);
    render(0.001);
    EXPECT_TRUE(live.Silent());
    EXPECT_EQ(live.SilentFrames(), kBlock);
    render(0.001);
    EXPECT_EQ(live.SilentFrames(), 2 * kBlock);

    const struct {
        const char* name;
        std::function<void()> start;
        std::function<void()> stop;
        double fromSeconds, toSeconds;  // the time from the stop to silence
    } sources[] = {
        // The release.
        {"a window's key", [&] { live.SetKeyHeld(30, true); }, [&] { live.SetKeyHeld(30, false); }, 0.004, 0.006},
        {"a realtime key", [&] { live.RealtimeKeys().Hold(30, true); }, [&] { live.RealtimeKeys().ReleaseAll(); },
         0.004, 0.006},
        // Stopped in the run's long gap after its first note.
        {"a run", [&] { live.StartRun(0.01, 0.5); }, [&] { live.StopRun(); }, 0, 0.002},
        // Beyond the limiter's threshold: its gain takes seconds to come back.
        {"the limiter",
         [&] {
             live.SetVolume(200);
             live.SetKeyHeld(30, true);
         },
         [&] { live.SetKeyHeld(30, false); }, 1, 4},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        source.start();
        render(0.1);
        EXPECT_FALSE(live.Silent());
        EXPECT_EQ(live.SilentFrames(), 0);
        source.stop();
        int64_t frames = 0;
        while (!live.Silent() && frames < 5 * kDefaultSampleRate) {
            live.Render(block.data(), kBlock);
            frames += kBlock;
        }
        EXPECT_GE(frames, FramesOfSeconds(source.fromSeconds, kDefaultSampleRate));
        EXPECT_LE(frames, FramesOfSeconds(source.toSeconds, kDefaultSampleRate));
        EXPECT_EQ(live.SilentFrames(), kBlock);
        render(1);
        EXPECT_EQ(live.SilentFrames(), kBlock + FramesOfSeconds(1, kDefaultSampleRate));
    }
}

// The rate is set from another thread, as a device's thread sets it when
// its stream opens, and again while a key sounds, as when a JACK server
// changes its rate: each block after it sounds the key's TG at its
// frequency for the new rate, without allocating. A rate the sound core
// cannot render is refused and changes nothing.
TEST(LiveSound, RendersAtTheRateSetFromAnyThread)
{
    TaperFixture taper;
    taper.SetWire(2, 33, "46", 255);
    LiveSound live;
    BuildVoiceTable(TaperTableView(taper.Table()), 0, *RegistrationFromText("008000000"), Tuning::Equal,
                    live.VoicesToWrite());
    live.PublishVoices();
    live.SetKeyHeld(33, true);
    EXPECT_EQ(live.SampleRate(), kDefaultSampleRate);

    for (const int rate : {44100, 96000, 8000}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz");
        bool taken = false;
        std::thread([&] { taken = live.SetSampleRate(rate); }).join();
        EXPECT_TRUE(taken);
        EXPECT_EQ(live.SampleRate(), rate);
        std::vector<float> samples(static_cast<size_t>(rate / 10 + rate));
        {
            AllocationCount allocations;
            for (size_t done = 0; done < samples.size(); done += 256)
                live.Render(samples.data() + done, static_cast<int>(std::min<size_t>(256, samples.size() - done)));
            EXPECT_EQ(allocations.Count(), 0u);
        }
        const Partial a = MeasurePartial(samples, static_cast<size_t>(rate / 10), static_cast<size_t>(rate / 2), 440,
                                         rate);
        EXPECT_NEAR(a.Frequency, 440, 0.01);
        EXPECT_NEAR(Decibels(a.Amplitude / LiveSound::kGain), 0, 0.05);
    }
    for (const int bad : {0, -48000, 7999, 192001}) {
        EXPECT_FALSE(live.SetSampleRate(bad)) << bad;
        EXPECT_EQ(live.SampleRate(), 8000) << bad;
    }

    // A new rate halfway through the key's release, 16 of its 32 frames at
    // 8 kHz: the rest of it takes the rest of its 4 ms at the new rate.
    std::vector<float> block(16);
    live.SetKeyHeld(33, false);
    live.Render(block.data(), 16);
    ASSERT_TRUE(live.SetSampleRate(192000));
    int frames = 0;
    while (!live.Silent() && frames < 192000) {
        live.Render(block.data(), 16);
        frames += 16;
    }
    EXPECT_NEAR(frames, 384, 16);
}

}  // namespace
}  // namespace zr7::testing
