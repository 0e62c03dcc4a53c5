#include "calc/FilterCorrection.h"

#include "calc/Extended.h"
#include "calc/NumberText.h"
#include "core/CellTable.h"
#include "core/DesignerState.h"

namespace zr7 {

void CalcFilterCorrection(DesignerState& state)
{
    if (!state.CheckBoxFilterCorr.Checked())
        return;
    const double step = StoreDouble(TextToRealOr(state.EditFilterFac.Text(), 1));

    // Three runs of twelve TGs, each starting at 1 on its top TG and one more
    // multiplication by the step for every TG below. Rows past a short table
    // go to the cell store, where only a lookup past the end finds them.
    constexpr int kTops[3] = {48, 60, 72};
    constexpr int kRunLength = 12;
    for (const int top : kTops) {
        double factor = 1.0;
        for (int tg = top; tg > top - kRunLength; --tg) {
            state.GeneratorTable.SetCell(kFilterFactorColumn, GeneratorRow(tg), LevelText(factor));
            factor = StoreDouble(static_cast<Extended>(factor) * static_cast<Extended>(step));
        }
    }
}

}  // namespace zr7
