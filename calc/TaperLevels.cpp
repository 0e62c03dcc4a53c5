#include "calc/TaperLevels.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "calc/Extended.h"
#include "calc/NumberText.h"
#include "core/CellTable.h"
#include "core/DesignerState.h"

namespace zr7 {

namespace {

constexpr int kFilterColumn = 2;
constexpr int kFirstSetColumn = 3;
constexpr int kTestColumn = 7;
constexpr Extended kScale = 90.0L;
constexpr Extended kTestDivisor = 22.5L;
constexpr int64_t kCeiling = 255;

// The floors of the result columns 3 to 6; "Test" has none.
constexpr int64_t kFloor[4] = {1, 3, 3, 3};

// The values of one generator row as read from its texts. Reading a text
// never fails, so a row may be read once and reused by every wire on the
// same TG; the faults (double stores, integer conversion) still happen per
// wire at the step that meets them.
struct GeneratorValues {
    Extended level[5];  // columns 3 to 7
    Extended factor;    // column 2, only read with the filter on
};

void ReadGenerator(const CellTable& generators, int tg, bool filterCorrection, GeneratorValues& values)
{
    for (int i = 0; i < 5; ++i)
        values.level[i] = TextToRealOr(generators.Cell(kFirstSetColumn + i, tg), 0);
    values.factor = filterCorrection ? TextToRealOr(generators.Cell(kFilterColumn, tg), 1) : 1;
}

// (factor x q) x 90, both products rounded to extended precision.
inline Extended ScaledProduct(double factor, double q)
{
    Extended product = static_cast<Extended>(factor) * static_cast<Extended>(q);
    product = product * kScale;
    return product;
}

}  // namespace

void CalcTaperLevels(const CellTable& generators, CellTable& taper, bool filterCorrection)
{
    const int rows = taper.RowCount();
    if (rows <= 1)
        return;

    // Rows of the generator table read so far; TG numbers past its last row
    // are read from the cell store each time.
    const int cached = generators.RowCount();
    std::vector<GeneratorValues> values(static_cast<size_t>(cached));
    std::vector<bool> read(static_cast<size_t>(cached), false);
    GeneratorValues outside;

    for (int r = 1; r < rows; ++r) {
        const int32_t tg = TextToIntOr(taper.Cell(1, r), 0);
        if (tg <= 0) {
            // No generator: every result column, "Test" included, reads 0.
            for (int c = kFirstSetColumn; c <= kTestColumn; ++c)
                taper.SetCell(c, r, "0");
            continue;
        }

        const GeneratorValues* g;
        if (tg < cached) {
            const auto index = static_cast<size_t>(tg);
            if (!read[index]) {
                ReadGenerator(generators, tg, filterCorrection, values[index]);
                read[index] = true;
            }
            g = &values[index];
        } else {
            ReadGenerator(generators, tg, filterCorrection, outside);
            g = &outside;
        }

        const double factor = filterCorrection ? StoreDouble(g->factor) : 1.0;
        double divisor = StoreDouble(TextToRealOr(taper.Cell(2, r), 1));
        if (1 > divisor)
            divisor = 1;

        for (int i = 0; i < 4; ++i) {
            const double q = StoreDouble(g->level[i] / static_cast<Extended>(divisor));
            int64_t n = RoundHalfEven(ScaledProduct(factor, q));
            if (n > kCeiling)
                n = kCeiling;
            if (n < kFloor[i])
                n = kFloor[i];
            taper.SetCell(kFirstSetColumn + i, r, IntText(n));
        }

        // "Test": the constant divisor 22.5, no floor or ceiling; the cell is
        // read back as a 32-bit integer, so a result beyond that range is
        // written as the nearest 32-bit bound.
        const double q = StoreDouble(g->level[4] / kTestDivisor);
        int64_t n = RoundHalfEven(ScaledProduct(factor, q));
        if (n > std::numeric_limits<int32_t>::max())
            n = std::numeric_limits<int32_t>::max();
        if (n < std::numeric_limits<int32_t>::min())
            n = std::numeric_limits<int32_t>::min();
        taper.SetCell(kTestColumn, r, IntText(n));
    }
}

void CalcTaperLevels(DesignerState& state)
{
    CalcTaperLevels(state.GeneratorTable, state.TaperTable, state.CheckBoxFilterCorr.Checked());
}

}  // namespace zr7
