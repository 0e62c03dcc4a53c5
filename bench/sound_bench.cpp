// Speed of the sound core on the sample working folder's tables: what a
// held chord costs the audio thread, what an edit costs before its sound
// and evenness curve are up to date, and what zr7-taper render takes for
// the default run.

#include <benchmark/benchmark.h>

#include <vector>

#include "SampleTables.h"
#include "calc/TaperLevels.h"
#include "calc/TaperTableView.h"
#include "core/DesignerState.h"
#include "sound/KeyRun.h"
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
void CountRealTime(benchmark::State& bench, int64_t frames)
{
    bench.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(frames) / zr7::kDefaultSampleRate, benchmark::Counter::kIsRate);
}

// All 61 keys held with all nine drawbars out, in blocks of an audio
// callback's size.
void BM_RenderAllKeysHeld(benchmark::State& bench)
{
    const SampleTaper taper;
    const zr7::VoiceTable voices = taper.Voices("888888888");
    zr7::ToneSynthesizer synthesizer;
    synthesizer.SetVoices(&voices);
    for (int key = 0; key < zr7::kKeyCount; ++key)
        synthesizer.Press(key);
    const int blockFrames = static_cast<int>(bench.range(0));
    std::vector<float> block(static_cast<size_t>(blockFrames));
    synthesizer.Render(block.data(), blockFrames);  // past the attack
    for (auto _ : bench) {
        synthesizer.Render(block.data(), blockFrames);
        benchmark::DoNotOptimize(block.data());
    }
    CountRealTime(bench, bench.iterations() * blockFrames);
}

// A block in which all 61 keys start together: the slowest block there is.
void BM_RenderAllKeysStarting(benchmark::State& bench)
{
    const SampleTaper taper;
    const zr7::VoiceTable voices = taper.Voices("888888888");
    zr7::ToneSynthesizer synthesizer;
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
        synthesizer.Render(block.data(), kBlockFrames);
        bench.ResumeTiming();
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
// in memory (the file is then written in one go).
void BM_RenderDefaultRun(benchmark::State& bench, zr7::SoundFileFormat format)
{
    const SampleTaper taper;
    const zr7::VoiceTable voices = taper.Voices("888000000");
    zr7::KeyRun run;
    run.Keys = zr7::AllKeys();
    for (auto _ : bench) {
        zr7::SoundFileEncoder encoder(format, zr7::kDefaultSampleRate);
        zr7::RenderKeyRun(voices, run, [&](const float* samples, int frames) { encoder.Write(samples, frames); });
        benchmark::DoNotOptimize(encoder.Finish().size());
    }
    CountRealTime(bench, bench.iterations() * zr7::KeyRunFrames(run));
}

BENCHMARK(BM_RenderAllKeysHeld)->Arg(64)->Arg(256)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderAllKeysStarting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildVoiceTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoudnessCurve)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderDefaultRun, wav, zr7::SoundFileFormat::Wav)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderDefaultRun, flac, zr7::SoundFileFormat::Flac)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
