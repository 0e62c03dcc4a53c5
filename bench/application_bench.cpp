// Speed of what zr7-taper and the window's start-up run on the sample working
// folder: loading it as start-up does, and "Save All" with its atomic writes.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "application/Lifecycle.h"
#include "application/SaveAll.h"
#include "core/DesignerState.h"

namespace {

namespace fs = std::filesystem;

// A copy of the sample folder, made the working directory while it lives.
class SampleFolderCopy {
public:
    SampleFolderCopy() : saved_(fs::current_path())
    {
        std::string pattern = (fs::temp_directory_path() / "zr7-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        path_ = pattern;
        for (const char* name : {"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"})
            fs::copy_file(fs::path(ZR7_EXAMPLES_DIR) / name, path_ / name);
        fs::current_path(path_);
    }
    ~SampleFolderCopy()
    {
        std::error_code ignored;
        fs::current_path(saved_, ignored);
        fs::remove_all(path_, ignored);
    }
    SampleFolderCopy(const SampleFolderCopy&) = delete;
    SampleFolderCopy& operator=(const SampleFolderCopy&) = delete;

private:
    fs::path saved_;
    fs::path path_;
};

void LoadAsStartUpDoes(zr7::DesignerState& state)
{
    zr7::FixLevelTableColumns(state);
    zr7::ResetToDefaults(state, zr7::GraphSteps{});
}

void BM_StartUpLoad(benchmark::State& bench)
{
    SampleFolderCopy folder;
    for (auto _ : bench) {
        zr7::DesignerState state;
        LoadAsStartUpDoes(state);
        benchmark::DoNotOptimize(state.TaperTable.RowCount());
    }
}

void BM_SaveAll(benchmark::State& bench)
{
    SampleFolderCopy folder;
    zr7::DesignerState state;
    LoadAsStartUpDoes(state);
    for (auto _ : bench)
        zr7::SaveAllTapers(state);
}

BENCHMARK(BM_StartUpLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
