// Speed of the measurement of a recording: zr7-taper render's default run
// (61 keys of 0.4 s and 0.1 s of silence each, 30.5 s at 48 kHz) of the
// sample folder's 1955 set, as a FLAC file on disk, read and measured, and
// measured alone once read; with three drawbars and with all nine.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "SampleTables.h"
#include "calc/TaperLevels.h"
#include "calc/TaperTableView.h"
#include "core/DesignerState.h"
#include "measure/Measurement.h"
#include "sound/KeyRun.h"
#include "sound/SoundFileEncoder.h"
#include "sound/ToneSynthesizer.h"

namespace {

// The sample tables and the default run of a registration, rendered into a
// FLAC file that is removed at the end.
struct SampleRun {
    explicit SampleRun(const char* drawbars) : registration(*zr7::RegistrationFromText(drawbars))
    {
        zr7::bench::LoadSampleTables(state);
        zr7::CalcTaperLevels(state);
        zr7::VoiceTable voices;
        zr7::BuildVoiceTable(zr7::TaperTableView(state.TaperTable), zr7::kSet1955, registration, zr7::Tuning::Gear,
                             voices);
        zr7::KeyRun run;
        run.Keys = zr7::AllKeys();
        zr7::SoundFileEncoder encoder(zr7::SoundFileFormat::Flac, zr7::kDefaultSampleRate);
        zr7::RenderKeyRun(voices, run, [&](const float* samples, int frames) { encoder.Write(samples, frames); });
        fileName = (std::filesystem::temp_directory_path() /
                    ("zr7-measure-bench-" + std::to_string(::getpid()) + "-" + drawbars + ".flac"))
                       .string();
        std::ofstream(fileName, std::ios::binary) << encoder.Finish();
        setup.Drawbars = registration;
    }
    ~SampleRun() { std::remove(fileName.c_str()); }

    zr7::Measurement Measure(const zr7::DecodedSound& sound) const
    {
        return zr7::MeasureRecording(sound, state.GeneratorTable, state.TaperTable, false, setup);
    }

    zr7::Registration registration;
    zr7::DesignerState state;
    zr7::MeasureSetup setup;
    std::string fileName;
};

void BM_ReadAndMeasure(benchmark::State& bench, const char* drawbars)
{
    const SampleRun run(drawbars);
    for (auto _ : bench) {
        const zr7::DecodedSound sound = zr7::DecodeSoundFile(run.fileName, zr7::RecordingLimits());
        benchmark::DoNotOptimize(run.Measure(sound).Keys.size());
    }
}

void BM_MeasureOnly(benchmark::State& bench, const char* drawbars)
{
    const SampleRun run(drawbars);
    const zr7::DecodedSound sound = zr7::DecodeSoundFile(run.fileName, zr7::RecordingLimits());
    for (auto _ : bench)
        benchmark::DoNotOptimize(run.Measure(sound).Keys.size());
}

BENCHMARK_CAPTURE(BM_ReadAndMeasure, drawbars_888000000, "888000000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAndMeasure, drawbars_888888888, "888888888")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeasureOnly, drawbars_888000000, "888000000")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeasureOnly, drawbars_888888888, "888888888")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
