#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "calc/TaperTableView.h"
#include "sound/AllocationCounter.h"
#include "sound/SoundTestSupport.h"
#include "sound/ToneSynthesizer.h"

namespace zr7::testing {
namespace {



VoiceTable Build(const TaperFixture& taper, const char* registration, Tuning tuning = Tuning::Gear)
{
    VoiceTable table;
    BuildVoiceTable(TaperTableView(taper.Table()), 0, *RegistrationFromText(registration), tuning, table);
    return table;
}

std::vector<float> Render(ToneSynthesizer& synthesizer, size_t frames)
{
    std::vector<float> samples(frames);
    synthesizer.Render(samples.data(), static_cast<int>(frames));
    return samples;
}

// Key C4 (24) on nine drawbars at different positions and levels, its 2'
// and 1' on one TG as the foldback wires them, its 1 3/5' wire without a
// TG; key C3 (12) with one wire on the TG of C4's 8'.
struct ChordFixture {
    ChordFixture()
    {
        taper.SetWire(0, 24, "25", 255);
        taper.SetWire(1, 24, "44", 200);
        taper.SetWire(2, 24, "37", 128);
        taper.SetWire(3, 24, "49", 90);
        taper.SetWire(4, 24, "56", 60);
        taper.SetWire(5, 24, "61", 240);
        taper.SetWire(6, 24, "", 77);
        taper.SetWire(7, 24, "68", 33);
        taper.SetWire(8, 24, "61", 150);
        taper.SetWire(3, 12, "37", 100);
    }
    TaperFixture taper;
    const char* registration = "876543218";
};

// At any sample rate, each TG's partial in a held chord has the amplitude
// drawbar gain × level / 255, summed over the wires on it, within 0.05 dB,
// at its gear frequency within 0.01 Hz. A TG at or above half the rate is
// silent rather than sounding at its alias.
TEST(ToneSynthesizer, HeldKeysSoundEachTgAtItsAmplitudeAndGearFrequencyAtAnyRate)
{
    ChordFixture chord;
    chord.taper.SetWire(6, 12, "91", 255);  // 5.9 kHz
    const VoiceTable voices = Build(chord.taper, chord.registration);
    auto gain = [](int position) { return std::pow(10, -3.0 * (8 - position) / 20); };
    const struct {
        int tg;
        double hz;
        double amplitude;
    } partials[] = {
        {25, GearHz(85, 104, 8), gain(8) * 255 / 255},
        {44, GearHz(98, 80, 16), gain(7) * 200 / 255},
        {37, GearHz(85, 104, 16), gain(6) * 128 / 255 + gain(5) * 100 / 255},  // both keys
        {49, GearHz(85, 104, 32), gain(5) * 90 / 255},
        {56, GearHz(98, 80, 32), gain(4) * 60 / 255},
        {61, GearHz(85, 104, 64), gain(3) * 240 / 255 + gain(8) * 150 / 255},  // 2' and 1'
        {68, GearHz(98, 80, 64), gain(1) * 33 / 255},
        {91, GearHz(108, 70, 192), gain(2)},
    };
    for (const int rate : {8000, 11025, 44100, 48000, 88200, 96000, 192000}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz");
        ToneSynthesizer synthesizer(rate);
        EXPECT_EQ(synthesizer.SampleRate(), rate);
        synthesizer.SetVoices(&voices);
        synthesizer.Press(24);
        synthesizer.Press(12);
        const size_t start = static_cast<size_t>(rate / 10);
        const size_t half = static_cast<size_t>(rate / 2);
        const std::vector<float> samples = Render(synthesizer, start + 2 * half);
        for (const auto& p : partials) {
            const Partial found = MeasurePartial(samples, start, half, p.hz, rate);
            if (p.hz >= rate / 2.0) {
                EXPECT_LT(found.Amplitude, 1e-5) << "TG " << p.tg;
                continue;
            }
            EXPECT_NEAR(Decibels(found.Amplitude / p.amplitude), 0, 0.05) << "TG " << p.tg;
            EXPECT_NEAR(found.Frequency, p.hz, 0.01) << "TG " << p.tg;
        }
        // C4's 1 3/5' wire has no TG: nothing at E6; nor is TG 91 heard at
        // its alias.
        EXPECT_LT(MeasurePartial(samples, start, half, GearHz(103, 100, 64), rate).Amplitude, 1e-5);
        if (rate < 2 * GearHz(108, 70, 192)) {
            EXPECT_LT(MeasurePartial(samples, start, half, rate - GearHz(108, 70, 192), rate).Amplitude, 1e-5);
        }
    }
}

TEST(ToneSynthesizer, EqualTemperamentPlaysAAt440Hz)
{
    TaperFixture taper;
    taper.SetWire(2, 33, "46", 255);
    const VoiceTable voices = Build(taper, "008000000", Tuning::Equal);
    ToneSynthesizer synthesizer;
    synthesizer.SetVoices(&voices);
    synthesizer.Press(33);
    const std::vector<float> samples = Render(synthesizer, kDefaultSampleRate / 10 + 2 * kHalfSecondFrames);
    const Partial a = MeasurePartial(samples, kDefaultSampleRate / 10, kHalfSecondFrames, 440);
    EXPECT_NEAR(a.Frequency, 440, 0.01);
    EXPECT_NEAR(Decibels(a.Amplitude), 0, 0.05);
}

// Keys pressed and released in any order, over one another's attack and
// release, and a new voice table while keys are held, at any rate: no
// sample bends away from its neighbours more than the sines, the raised
// cosine and the glide allow (the second difference of a · env · sin(ωn)
// is at most a (ω + π / 2L)², and a glide over G frames turns a level's
// slope by its change / G where it starts and ends), where a click would be
// a jump of up to the amplitude.
// Once all keys are released, the sound ends within the release, 4 ms.
// None of it allocates.
TEST(ToneSynthesizer, KeysComeAndGoWithoutClicksOrAllocation)
{
    const ChordFixture chord;
    const VoiceTable voices = Build(chord.taper, chord.registration);
    TaperFixture louder = chord.taper;
    louder.SetWire(2, 24, "37", 255);
    louder.SetWire(0, 24, "25", 10);
    const VoiceTable changed = Build(louder, chord.registration);
    struct Event {
        int frame;
        enum { Press, Release, Swap } what;
        int key;
    };
    const Event events[] = {
        {100, Event::Press, 24},  {180, Event::Press, 12},    {250, Event::Release, 24}, {300, Event::Press, 24},
        {2000, Event::Swap, 0},   {2040, Event::Release, 12}, {2100, Event::Press, 12},  {4000, Event::Release, 24},
        {4001, Event::Release, 12},
    };

    for (const int rate : {8000, 44100, 48000, 192000}) {
        SCOPED_TRACE(std::to_string(rate) + " Hz");
        ToneSynthesizer synthesizer(rate);
        const int fade = synthesizer.EnvelopeFrames();
        EXPECT_EQ(fade, std::lround(0.004 * rate));
        double bend = 0;
        for (const VoiceTable* table : {&voices, &changed})
            for (int key : {12, 24}) {
                const KeyVoice& voice = table->Keys[static_cast<size_t>(key)];
                for (int i = 0; i < voice.TgCount; ++i) {
                    const double hz = table->Frequencies[static_cast<size_t>(voice.Tgs[static_cast<size_t>(i)])];
                    const double turn = 2 * std::numbers::pi * hz / rate + std::numbers::pi / (2 * fade);
                    bend += std::abs(voice.Amplitudes[static_cast<size_t>(i)]) * turn * turn;
                }
            }
        for (int key : {12, 24}) {
            const KeyVoice& before = voices.Keys[static_cast<size_t>(key)];
            const KeyVoice& after = changed.Keys[static_cast<size_t>(key)];
            ASSERT_EQ(before.Tgs, after.Tgs);
            for (size_t i = 0; i < before.Amplitudes.size(); ++i)
                bend += std::abs(after.Amplitudes[i] - before.Amplitudes[i]) / synthesizer.GlideFrames();
        }

        synthesizer.SetVoices(&voices);
        std::vector<float> samples(12000);
        {
            AllocationCount allocations;
            int done = 0;
            for (const Event& event : events) {
                synthesizer.Render(samples.data() + done, event.frame - done);
                done = event.frame;
                if (event.what == Event::Press)
                    synthesizer.Press(event.key);
                else if (event.what == Event::Release)
                    synthesizer.Release(event.key);
                else
                    synthesizer.SetVoices(&changed);
            }
            // The rest in blocks of an audio callback's size.
            for (; done < static_cast<int>(samples.size()); done += 64)
                synthesizer.Render(samples.data() + done, std::min(64, static_cast<int>(samples.size()) - done));
            EXPECT_EQ(allocations.Count(), 0u);
        }

        double sharpest = 0;
        for (size_t i = 1; i + 1 < samples.size(); ++i)
            sharpest =
                std::max(sharpest, std::abs(static_cast<double>(samples[i + 1]) - 2.0 * samples[i] + samples[i - 1]));
        EXPECT_LT(sharpest, bend);
        EXPECT_GT(*std::max_element(samples.begin(), samples.end()), 1.0f) << "the chord sounded";
        EXPECT_TRUE(synthesizer.IsSilent());
        const size_t silentFrom = 4001 + static_cast<size_t>(fade);
        EXPECT_GT(std::abs(samples[silentFrom - static_cast<size_t>(fade / 2)]), 0.0f);
        for (size_t i = silentFrom; i < samples.size(); ++i)
            ASSERT_LT(std::abs(samples[i]), 1e-6) << i;
    }
}

// The largest step from one sample to the next that a steady note of the
// table's key can make at a rate: its sines' steps, 2·sin(ω/2) each at its
// amplitude, all at their largest together.
double SteadyJumpBound(const VoiceTable& voices, int key, int rate)
{
    const KeyVoice& voice = voices.Keys[static_cast<size_t>(key)];
    double bound = 0;
    for (int i = 0; i < voice.TgCount; ++i) {
        const double hz = voices.Frequencies[static_cast<size_t>(voice.Tgs[static_cast<size_t>(i)])];
        bound += std::abs(voice.Amplitudes[static_cast<size_t>(i)]) * 2 * std::sin(std::numbers::pi * hz / rate);
    }
    return bound;
}

double LargestJump(const std::vector<float>& samples)
{
    double largest = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        largest = std::max(largest, std::abs(static_cast<double>(samples[i]) - samples[i - 1]));
    return largest;
}

// A registration change, either way, at every frame of a key's attack and
// of its release: the sound never steps from one sample to the next by more
// than a steady note of the louder registration can, where a change taken
// without a glide steps by the whole difference. A key changed on its
// attack ends up sounding the new registration; one changed on its release
// fades out.
TEST(ToneSynthesizer, ATableChangeDuringAnAttackOrReleaseGlides)
{
    const ChordFixture chord;
    const VoiceTable soft = Build(chord.taper, "008000000");
    const VoiceTable full = Build(chord.taper, "888888888");
    constexpr int kKey = 24;
    const struct {
        const char* name;
        const VoiceTable* from;
        const VoiceTable* to;
    } changes[] = {{"to all drawbars", &soft, &full}, {"to the 8' alone", &full, &soft}};

    for (const int rate : {44100, 48000}) {
        const double bound = std::max(SteadyJumpBound(soft, kKey, rate), SteadyJumpBound(full, kKey, rate));
        const int fade = ToneSynthesizer(rate).EnvelopeFrames();
        const int after = fade + 2 * ToneSynthesizer(rate).GlideFrames() + 200;
        for (const auto& change : changes) {
            ToneSynthesizer alone(rate);
            alone.SetVoices(change.to);
            alone.Press(kKey);
            const std::vector<float> newOnly = Render(alone, static_cast<size_t>(fade + after));
            for (const bool release : {false, true}) {
                for (int offset = 0; offset <= fade; ++offset) {
                    SCOPED_TRACE(std::to_string(rate) + " Hz, " + change.name + (release ? ", release" : ", attack") +
                                 ", frame " + std::to_string(offset));
                    ToneSynthesizer synthesizer(rate);
                    synthesizer.SetVoices(change.from);
                    synthesizer.Press(kKey);
                    std::vector<float> samples;
                    auto render = [&](int frames) {
                        const size_t done = samples.size();
                        samples.resize(done + static_cast<size_t>(frames));
                        synthesizer.Render(samples.data() + done, frames);
                    };
                    if (release) {
                        render(fade + 500);
                        synthesizer.Release(kKey);
                    }
                    render(offset);
                    synthesizer.SetVoices(change.to);
                    render(after);
                    ASSERT_LE(LargestJump(samples), bound);
                    for (size_t i = samples.size() - 100; i < samples.size(); ++i)
                        ASSERT_NEAR(samples[i], release ? 0.0f : newOnly[i], 1e-5f) << "frame " << i;
                }
            }
        }
    }
}

// A held key moves to the levels of a new voice table, and to new
// frequencies with a new tuning, at the next block.
TEST(ToneSynthesizer, HeldKeysTakeANewVoiceTable)
{
    TaperFixture taper;
    taper.SetWire(2, 21, "37", 255);
    taper.SetWire(3, 21, "49", 100);
    const VoiceTable before = Build(taper, "008800000");
    taper.SetWire(3, 21, "49", 200);
    const VoiceTable after = Build(taper, "008800000", Tuning::Equal);

    ToneSynthesizer synthesizer;
    synthesizer.SetVoices(&before);
    synthesizer.Press(21);
    const std::vector<float> first = Render(synthesizer, kDefaultSampleRate / 10 + 2 * kHalfSecondFrames);
    synthesizer.SetVoices(&after);
    const std::vector<float> second = Render(synthesizer, kDefaultSampleRate / 10 + 2 * kHalfSecondFrames);

    const Partial c5Before = MeasurePartial(first, kDefaultSampleRate / 10, kHalfSecondFrames, GearHz(85, 104, 32));
    EXPECT_NEAR(Decibels(c5Before.Amplitude), Decibels(100.0 / 255), 0.05);
    const double c4 = TgFrequency(37, Tuning::Equal);
    const double c5 = TgFrequency(49, Tuning::Equal);
    EXPECT_GT(std::abs(c4 - GearHz(85, 104, 16)), 0.05) << "the tunings differ there";
    const Partial c5After = MeasurePartial(second, kDefaultSampleRate / 10, kHalfSecondFrames, c5);
    EXPECT_NEAR(Decibels(c5After.Amplitude), Decibels(200.0 / 255), 0.05);
    EXPECT_NEAR(c5After.Frequency, c5, 0.01);
    const Partial c4After = MeasurePartial(second, kDefaultSampleRate / 10, kHalfSecondFrames, c4);
    EXPECT_NEAR(Decibels(c4After.Amplitude), 0, 0.05);
    EXPECT_NEAR(c4After.Frequency, c4, 0.01);
}

}  // namespace
}  // namespace zr7::testing
