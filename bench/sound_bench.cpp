// Speed of the sound core on the sample working folder's tables: what a
// held chord costs the audio thread at the common rates, what the live
// output's limiter adds, what an edit costs before its sound and evenness
// curve are up to date, and what zr7-taper render takes for the default
// run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "SampleTables.h"
#include "calc/TaperLevels.h"
#include "calc/TaperTableView.h"
#include "core/DesignerState.h"
#include "sound/KeyRun.h"
#include "sound/Limiter.h"
#include "sound/LiveSound.h"
#include "sound/Loudness.h"
#include "sound/SoundFileEncoder.h"
#include "sound/ToneSynthesizer.h"

namespace {

// The sample tables with their taper levels.
struct SampleTaper {
    SampleTaper()
    {
        zr7::bench::LoadSampleTables(state);
        zr7::CalcTaperLevels(state);
    }
    zr7::VoiceTable Voices(const char* registration) const
    {
        zr7::VoiceTable voices;
        zr7::BuildVoiceTable(zr7::TaperTableView(state.TaperTable), 0, *zr7::RegistrationFromText(registration),
                             zr7::Tuning::Gear, voices);
        return voices;
    }
    zr7::DesignerState state;
};

// Seconds of sound per second of one core: the real-time factor.
void CountRealTime(benchmark::State& bench, int64_t frames, int rate = zr7::kDefaultSampleRate)
{
    bench.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(frames) / rate, benchmark::Counter::kIsRate);
}

// All 61 keys held with all nine drawbars out, in blocks of an audio
// callback's size, at a rate.
void BM_RenderAllKeysHeld(benchmark::State& bench)
{
    const SampleTaper taper;
    const zr7::VoiceTable voices = taper.Voices("888888888");
    const int rate = static_cast<int>(bench.range(1));
    zr7::ToneSynthesizer synthesizer(rate);
    synthesizer.SetVoices(&voices);
    for (int key = 0; key < zr7::kKeyCount; ++key)
        synthesizer.Press(key);
    const int blockFrames = static_cast<int>(bench.range(0));
    std::vector<float> block(static_cast<size_t>(blockFrames));
    for (int done = 0; done < synthesizer.EnvelopeFrames(); done += blockFrames)
        synthesizer.Render(block.data(), blockFrames);  // past the attack
    for (auto _ : bench) {
        synthesizer.Render(block.data(), blockFrames);
        benchmark::DoNotOptimize(block.data());
    }
    CountRealTime(bench, bench.iterations() * blockFrames, rate);
}

// A block in which all 61 keys start together: the slowest block there is.
// At 96 kHz the attack outlasts the block.
void BM_RenderAllKeysStarting(benchmark::State& bench)
{
    const SampleTaper taper;
    const zr7::VoiceTable voices = taper.Voices("888888888");
    const int rate = static_cast<int>(bench.range(0));
    zr7::ToneSynthesizer synthesizer(rate);
    synthesizer.SetVoices(&voices);
    constexpr int kBlockFrames = 256;
    std::vector<float> block(kBlockFrames);
    for (auto _ : bench) {
        for (int key = 0; key < zr7::kKeyCount; ++key)
            synthesizer.Press(key);
        synthesizer.Render(block.data(), kBlockFrames);
        bench.PauseTiming();
        for (int key = 0; key < zr7::kKeyCount; ++key)
            synthesizer.Release(key);
        for (int done = 0; done < 2 * synthesizer.EnvelopeFrames(); done += kBlockFrames)
            synthesizer.Render(block.data(), kBlockFrames);
        bench.ResumeTiming();
    }
    CountRealTime(bench, bench.iterations() * kBlockFrames, rate);
}

// The live output's limiter on 256-frame blocks: of a chord that stays
// below its threshold (the check it makes on every block), and of all 61
// keys at the highest volume, where it acts all along.
void BM_Limiter(benchmark::State& bench)
{
    const SampleTaper taper;
    const zr7::VoiceTable voices = taper.Voices("888888888");
    zr7::ToneSynthesizer synthesizer;
    synthesizer.SetVoices(&voices);
    const bool loud = bench.range(0) != 0;
    for (int key = 0; key < (loud ? zr7::kKeyCount : 10); ++key)
        synthesizer.Press(key);
    constexpr int kBlockFrames = 256;
    std::vector<float> sound(static_cast<size_t>(zr7::kDefaultSampleRate));
    synthesizer.Render(sound.data(), static_cast<int>(sound.size()));
    for (float& sample : sound)
        sample *= static_cast<float>(zr7::LiveSound::kGain * (loud ? 2 : 1));
    zr7::Limiter limiter;
    std::vector<float> block(kBlockFrames);
    size_t at = 0;
    int64_t acted = 0;
    for (auto _ : bench) {
        std::copy_n(sound.begin() + static_cast<std::ptrdiff_t>(at), kBlockFrames, block.begin());
        acted += limiter.Process(block.data(), kBlockFrames);
        benchmark::DoNotOptimize(block.data());
        at = (at + kBlockFrames) % (sound.size() - kBlockFrames);
    }
    bench.counters["acting"] = static_cast<double>(acted) / static_cast<double>(bench.iterations());
}

// A 256-frame block of the live sound as the audio callback asks for it:
// ten keys held, voices, keys, volume and limiter.
void BM_LiveSoundBlock(benchmark::State& bench)
{
    const SampleTaper taper;
    zr7::LiveSound live;
    live.VoicesToWrite() = taper.Voices("888888888");
    live.PublishVoices();
    for (int key = 0; key < 10; ++key)
        live.SetKeyHeld(key, true);
    constexpr int kBlockFrames = 256;
    std::vector<float> block(kBlockFrames);
    live.Render(block.data(), kBlockFrames);
    for (auto _ : bench) {
        live.Render(block.data(), kBlockFrames);
        benchmark::DoNotOptimize(block.data());
    }
    CountRealTime(bench, bench.iterations() * kBlockFrames);
}

// After an edit: the voice table from the recalculated taper table.
void BM_BuildVoiceTable(benchmark::State& bench)
{
    SampleTaper taper;
    const auto registration = *zr7::RegistrationFromText("888888888");
    zr7::VoiceTable voices;
    for (auto _ : bench) {
        zr7::BuildVoiceTable(zr7::TaperTableView(taper.state.TaperTable), 0, registration, zr7::Tuning::Gear,
                             voices);
        benchmark::DoNotOptimize(voices.Keys[0].TgCount);
    }
}

void BM_LoudnessCurve(benchmark::State& bench)
{
    const SampleTaper taper;
    const zr7::VoiceTable voices = taper.Voices("888888888");
    for (auto _ : bench)
        benchmark::DoNotOptimize(zr7::LoudnessCurve(voices, zr7::Weighting::A));
}

// zr7-taper render's default run, 61 keys of 0.5 s, rendered and encoded
// in memory (the file is then written in one go), at a rate.
void BM_RenderDefaultRun(benchmark::State& bench, zr7::SoundFileFormat format)
{
    const SampleTaper taper;
    const zr7::VoiceTable voices = taper.Voices("888000000");
    zr7::KeyRun run;
    run.Keys = zr7::AllKeys();
    run.SampleRate = static_cast<int>(bench.range(0));
    for (auto _ : bench) {
        zr7::SoundFileEncoder encoder(format, run.SampleRate);
        zr7::RenderKeyRun(voices, run, [&](const float* samples, int frames) { encoder.Write(samples, frames); });
        benchmark::DoNotOptimize(encoder.Finish().size());
    }
    CountRealTime(bench, bench.iterations() * zr7::KeyRunFrames(run), run.SampleRate);
}

BENCHMARK(BM_RenderAllKeysHeld)
    ->ArgNames({"frames", "rate"})
    ->Args({64, 48000})
    ->Args({256, 48000})
    ->Args({4096, 48000})
    ->Args({256, 44100})
    ->Args({256, 96000})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderAllKeysStarting)->ArgName("rate")->Arg(48000)->Arg(44100)->Arg(96000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Limiter)->ArgName("acting")->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LiveSoundBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildVoiceTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoudnessCurve)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderDefaultRun, wav, zr7::SoundFileFormat::Wav)
    ->ArgName("rate")
    ->Arg(48000)
    ->Arg(44100)
    ->Arg(96000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderDefaultRun, flac, zr7::SoundFileFormat::Flac)
    ->ArgName("rate")
    ->Arg(48000)
    ->Arg(44100)
    ->Arg(96000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
