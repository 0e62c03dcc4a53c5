/*
 * Collects pointers to the state's own sliders and fields, which stay valid only while that state
 * object lives.
 */
#include "core/DesignerState.h"

namespace zr7 {

DesignerState::DesignerState() = default;

std::vector<Slider*> DesignerState::SettingsSliders()
{
    return {&Range1955, &Variance1955, &Range1961, &Variance1961, &RangeRecap, &VarianceRecap};
}

std::vector<EditField*> DesignerState::SettingsFields()
{
    return {&EditScale1, &EditScale2, &EditScale3, &EditScale4, &EditFilterFac};
}

}  // namespace zr7
