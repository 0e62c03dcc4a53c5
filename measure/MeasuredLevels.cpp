#include <cmath>

#include "calc/NumberText.h"
#include "calc/TaperLevels.h"
#include "measure/Measurement.h"
#include "sound/ToneGenerators.h"

namespace zr7 {

std::vector<std::optional<double>> MeasuredGeneratorLevels(const Measurement& measurement, int set)
{
    // Per TG the sum of the logarithms of its estimates, and their count.
    std::vector<double> logs(kTgCount + 1, 0);
    std::vector<int> counts(kTgCount + 1, 0);
    for (const MeasuredWire& wire : measurement.Wires) {
        // A group of wires on one TG is one estimate, taken at its first.
        if (!wire.SharedWith.empty() && wire.SharedWith.front() != wire.Wire)
            continue;
        const auto tg = static_cast<size_t>(wire.Tg);
        const double factor = measurement.FilterFactors[tg];
        // The wires' taper levels are each level × their taper per unit of
        // level; the measured taper is their sum at the wires' mean gain.
        double gains = 0;
        double taperPerLevel = 0;
        for (size_t i = 0; i < wire.Gains.size(); ++i) {
            gains += wire.Gains[i];
            taperPerLevel += wire.Gains[i] * TaperForLevel(1, wire.Divisors[i], factor, set);
        }
        const double level = wire.Taper * gains / static_cast<double>(wire.Gains.size()) / taperPerLevel;
        if (level > 0 && std::isfinite(level)) {
            logs[tg] += std::log(level);
            ++counts[tg];
        }
    }
    std::vector<std::optional<double>> levels(kTgCount + 1);
    for (size_t tg = 1; tg < levels.size(); ++tg)
        if (counts[tg] > 0)
            levels[tg] = std::exp(logs[tg] / counts[tg]);
    return levels;
}

void TakeIntoSet(CellTable& generators, const std::vector<std::optional<double>>& levels, int set)
{
    for (int tg = 1; tg < static_cast<int>(levels.size()) && tg < generators.RowCount(); ++tg)
        if (const auto& level = levels[static_cast<size_t>(tg)])
            generators.SetCell(SetColumn(set), GeneratorRow(tg), LevelText(*level));
}

}  // namespace zr7
