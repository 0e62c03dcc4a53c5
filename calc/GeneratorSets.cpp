/*
 * Fills five set columns of the generator table from each row's reference level, in one pass that
 * starts at row 1. The variance sliders feed random draws that shift a level, and the range
 * sliders scale it on the upper TGs. Levels are computed in extended precision, rounded to double
 * and written as text. A NaN or an overflow throws out of the pass, and the cells already written
 * keep their new values.
 */
#include "calc/GeneratorSets.h"

#include <cstdint>

#include "calc/Extended.h"
#include "calc/GeneratorTableView.h"
#include "calc/NumberText.h"
#include "calc/Random.h"
#include "core/CellTable.h"
#include "core/DesignerState.h"
#include "core/TableLayout.h"

namespace zr7 {

namespace {

// First TGs of the bands: from 24 on "1955" loses d1 / 3, from 36 on "1955"
// and "1961" lose half their draw, from 49 on the range sliders scale the
// level.
constexpr int kThirdBand = 24;
constexpr int kHalfBand = 36;
constexpr int kRangeBand = 49;
constexpr Extended kRangeUnit = 90.0L;

uint32_t Draw(const Slider& variance)
{
    return RandomBelow(static_cast<uint32_t>(variance.Position()));
}

// P x ref / 90, the product formed before the division.
inline Extended Ranged(const Slider& range, double ref)
{
    // A slider at 45 with a reference of 80 gives 3600 / 90 = 40; position 90 leaves the level as
    // it is.
    const Extended product = static_cast<Extended>(range.Position()) * static_cast<Extended>(ref);
    return product / kRangeUnit;
}

void WriteLevel(CellTable& table, int col, int row, Extended value)
{
    table.SetCell(col, row, LevelText(StoreDouble(value)));
}

}  // namespace

void CalcGeneratorSets(DesignerState& state)
{
    CellTable& table = state.GeneratorTable;
    const GeneratorTableView levels(table);
    const int rows = table.RowCount();
    const int half = state.VarianceRecap.Position() / 2;
    const std::string test = LevelText(20);

    for (int tg = 1; tg < rows; ++tg) {
        const double ref = StoreDouble(levels.ReferenceLevel(tg));
        const Extended x = ref;

        // Three draws per row in this order, whether or not the row uses them.
        const double d1 = StoreDouble(static_cast<Extended>(Draw(state.Variance1955)) / 5);
        Extended v;
        if (tg >= kRangeBand)
            v = Ranged(state.Range1955, ref) - d1;
        else if (tg >= kHalfBand)
            v = x - static_cast<Extended>(d1) / 2;
        else if (tg >= kThirdBand)
            v = x - static_cast<Extended>(d1) / 3;
        else
            v = x;
        WriteLevel(table, SetColumn(kSet1955), tg, v);

        const double d2 = StoreDouble(static_cast<Extended>(Draw(state.Variance1961)) / 5);
        if (tg >= kRangeBand)
            v = Ranged(state.Range1961, ref) - d2;
        else if (tg >= kHalfBand)
            v = x - static_cast<Extended>(d2) / 2;
        else
            v = x;
        WriteLevel(table, SetColumn(kSet1961), tg, v);

        WriteLevel(table, SetColumn(kSet1972), tg, x);

        // The draw must be signed here, or a value below half would wrap to a huge number. At
        // slider position 31 half is 15, so a draw of 5 gives (5 - 15) / 10 = -1.0 and a draw of
        // 20 gives 0.5.
        const int32_t r3 = static_cast<int32_t>(Draw(state.VarianceRecap));
        const double e3 = StoreDouble(static_cast<Extended>(r3 - half) / 10);
        if (tg >= kRangeBand)
            v = Ranged(state.RangeRecap, ref) + e3;
        else
            v = x;
        WriteLevel(table, SetColumn(kSetRecap), tg, v);

        table.SetCell(SetColumn(kTestSet), tg, test);
    }
}

}  // namespace zr7
