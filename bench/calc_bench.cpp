// Speed of the level calculations on the sample working folder's tables,
// and on larger tables made by repeating them.

#include <benchmark/benchmark.h>

#include "SampleTables.h"
#include "calc/FilterCorrection.h"
#include "calc/GeneratorSets.h"
#include "calc/Random.h"
#include "calc/TaperLevels.h"
#include "core/DesignerState.h"

namespace {

// Each count is passed to RepeatRows as the wanted number of data rows; one equal to the sample's
// own leaves its table unchanged.
constexpr int kSampleWires = 640;
constexpr int kSampleTgs = 91;

void BM_CalcTaperLevels(benchmark::State& bench, bool filter)
{
    zr7::DesignerState state;
    zr7::bench::LoadSampleTables(state);
    zr7::bench::RepeatRows(state.TaperTable, static_cast<int>(bench.range(0)));
    // The correction is worked out once, outside the timed loop, so filter_on times
    // CalcTaperLevels alone.
    if (filter) {
        state.CheckBoxFilterCorr.SetChecked(true);
        state.EditFilterFac.SetText("0.95");
        zr7::CalcFilterCorrection(state);
    }
    for (auto _ : bench) {
        zr7::CalcTaperLevels(state);
        // Makes the compiler treat the results as read, so it cannot drop their writes.
        benchmark::ClobberMemory();
    }
    bench.SetComplexityN(bench.range(0));
    // Counts rows, so the rate reads as wires per second: 10 passes over 640 rows are 6400 items.
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

void BM_CalcGeneratorSets(benchmark::State& bench)
{
    zr7::DesignerState state;
    zr7::bench::LoadSampleTables(state);
    // With 91 sample rows, row 92 copies row 1 and gets "91" in column 0.
    zr7::bench::RepeatRows(state.GeneratorTable, static_cast<int>(bench.range(0)));
    // Seeded once per run, not per pass.
    zr7::RandomSeed = 1;
    for (auto _ : bench) {
        zr7::CalcGeneratorSets(state);
        benchmark::ClobberMemory();
    }
    bench.SetComplexityN(bench.range(0));
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

// The sample wiring has 640 wires; 100,000 shows the growth with the wires.
BENCHMARK_CAPTURE(BM_CalcTaperLevels, filter_off, false)
    ->Arg(kSampleWires)->Arg(6400)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
// No complexity fit here, so the N set above goes unused.
BENCHMARK_CAPTURE(BM_CalcTaperLevels, filter_on, true)
    ->Arg(kSampleWires)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcGeneratorSets)
    ->Arg(kSampleTgs)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
