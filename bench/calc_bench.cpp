// Speed of the level calculations on a drawbar-organ-like table built here:
// 91 TGs with reference levels between about 4 and 25 mV, and a wiring of
// 64 wires per drawbar block (61 keys and three unused wires), repeated to
// reach larger wire counts.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "calc/GeneratorSets.h"
#include "calc/NumberText.h"
#include "calc/Random.h"
#include "calc/TaperLevels.h"
#include "core/DesignerState.h"

namespace {

constexpr int kTgCount = 91;

// Semitone offsets of the ten blocks from the 8' drawbar: 16', 5 1/3', 8',
// 4', 2 2/3', 2', 1 3/5', 1 1/3', 1' and the pedal 16'.
constexpr int kBlockOffset[10] = {-12, 7, 0, 12, 19, 24, 28, 31, 36, -12};

// The TG feeding key k of block d, folded back by octaves into 1 .. 91; the
// three wires after the 61 keys have none.
int WireTg(int wire)
{
    const int block = (wire / 64) % 10;
    const int key = wire % 64;
    if (key > 60)
        return 0;
    int tg = key + 13 + kBlockOffset[block];
    while (tg > kTgCount)
        tg -= 12;
    while (tg < 1)
        tg += 12;
    return tg;
}

void FillGenerators(zr7::DesignerState& state, int tgs)
{
    state.GeneratorTable.SetRowCount(tgs + 1);
    for (int tg = 1; tg <= tgs; ++tg) {
        // A smooth rise from about 4 to 25 mV over the keyboard range.
        const int t = (tg - 1) % kTgCount;
        const double ref = 4.0 + 21.0 * std::sin(3.14159 * t / (2.0 * kTgCount)) + 0.37 * (t % 5);
        state.GeneratorTable.SetCell(0, tg, zr7::IntText(tg));
        state.GeneratorTable.SetCell(1, tg, zr7::LevelText(ref));
        state.GeneratorTable.SetCell(2, tg, tg >= 37 && tg <= 72 ? ".9" : "1");
    }
    zr7::RandomSeed = 1;
    zr7::CalcGeneratorSets(state);
}

void FillWiring(zr7::DesignerState& state, int wires)
{
    state.TaperTable.SetRowCount(wires + 1);
    for (int w = 0; w < wires; ++w) {
        const int tg = WireTg(w);
        state.TaperTable.SetCell(0, w + 1, zr7::IntText(w));
        state.TaperTable.SetCell(1, w + 1, zr7::IntText(tg));
        // Folded wires run at reduced level.
        const int key = w % 64;
        state.TaperTable.SetCell(2, w + 1, tg != key + 13 + kBlockOffset[(w / 64) % 10] ? "1.5" : "1");
    }
}

void BM_CalcTaperLevels(benchmark::State& bench, bool filter)
{
    zr7::DesignerState state;
    FillGenerators(state, kTgCount);
    FillWiring(state, static_cast<int>(bench.range(0)));
    state.CheckBoxFilterCorr.SetChecked(filter);
    for (auto _ : bench) {
        zr7::CalcTaperLevels(state);
        benchmark::ClobberMemory();
    }
    bench.SetComplexityN(bench.range(0));
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

void BM_CalcGeneratorSets(benchmark::State& bench)
{
    zr7::DesignerState state;
    FillGenerators(state, static_cast<int>(bench.range(0)));
    for (auto _ : bench) {
        zr7::CalcGeneratorSets(state);
        benchmark::ClobberMemory();
    }
    bench.SetComplexityN(bench.range(0));
    bench.SetItemsProcessed(bench.iterations() * bench.range(0));
}

// The sample wiring has 640 wires; 100,000 shows the growth with the wires.
BENCHMARK_CAPTURE(BM_CalcTaperLevels, filter_off, false)
    ->Arg(640)->Arg(6400)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CalcTaperLevels, filter_on, true)
    ->Arg(640)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CalcGeneratorSets)
    ->Arg(kTgCount)->Arg(100000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
