/*
 * Ties the window's controls, by object name, to the form's handlers and to the kind of undo step
 * each action makes. Callers get the whole table from UserActions or one entry from UserActionOf;
 * an entry's Click then runs the handler on the form it is given. The small functions before the
 * table bring handlers with different results to one signature.
 */
#include "ui/UserActions.h"

#include <array>

#include "ui/DesignerForm.h"

namespace zr7 {

namespace {

// Fits a handler without a result to the Click signature: the handler is a template argument, so
// each instance is a plain function whose address the table can hold. The action counts as done
// once the handler returns.
template <void (DesignerForm::*handler)()>
bool Run(DesignerForm& form)
{
    (form.*handler)();
    return true;
}

bool LoadCustom(DesignerForm& form)
{
    return form.ButtonLoadCustomClick();
}

bool SaveCustom(DesignerForm& form)
{
    return form.SaveCustomClick();
}

bool ExportSetBfree(DesignerForm& form)
{
    const std::optional<std::string> note = form.ExportSetBfreeClick();
    if (!note)
        return false;
    // The form hears of the export before the note is shown. ShowExportNote may be unbound; the
    // export still counts as done.
    form.ExportWritten(*note);
    if (form.ShowExportNote)
        form.ShowExportNote(*note);
    return true;
}

bool TakeMeasurementIntoSet(DesignerForm& form)
{
    const std::optional<TakenMeasurement> taken = form.TakeIntoSetClick();
    // An empty result means that nothing was taken: MeasurementTaken is skipped and the action
    // returns false.
    if (taken)
        form.MeasurementTaken(*taken);
    return taken.has_value();
}

// A null Click marks a control without a handler here, so it has to be tested before a call. The
// table lasts as long as the program, so spans and pointers into it stay valid.
constexpr std::array kActions{
    // The generator levels page.
    UserAction{"ButtonResetDefaults", StepKind::Load, "Reset Default", &Run<&DesignerForm::ButtonResetDefaultsClick>},
    UserAction{"ButtonLoadCustom", StepKind::Load, "Load Custom", &LoadCustom},
    UserAction{"Button4", StepKind::Save, "", &SaveCustom},
    UserAction{"StringGridGeneratorLevels", StepKind::CellEdit, "", nullptr},
    // The tapering levels page.
    UserAction{"ButtonCalcTaper", StepKind::Button, "Apply", &Run<&DesignerForm::ButtonCalcTaperClick>},
    // The Tools page.
    UserAction{"ButtonFIRconvert", StepKind::None, "", &Run<&DesignerForm::ButtonFIRconvertClick>},
    // The sliders.
    UserAction{"Range1955", StepKind::Slider, "move of Range 1955", nullptr},
    UserAction{"Variance1955", StepKind::Slider, "move of Variance 1955", nullptr},
    UserAction{"Range1961", StepKind::Slider, "move of Range 1961", nullptr},
    UserAction{"Variance1961", StepKind::Slider, "move of Variance 1961", nullptr},
    UserAction{"RangeRecap", StepKind::Slider, "move of Range Recap", nullptr},
    UserAction{"VarianceRecap", StepKind::Slider, "move of Variance Recap", nullptr},
    // The graph.
    UserAction{"DrawingBox", StepKind::Drag, "", nullptr},
    // The save area.
    UserAction{"Button5", StepKind::None, "", &Run<&DesignerForm::SaveAllClick>},
    UserAction{"ButtonSaveTaper", StepKind::None, "", &Run<&DesignerForm::ButtonSaveTaper1955Click>},
    UserAction{"Button1", StepKind::None, "", &Run<&DesignerForm::ButtonSaveTaper1961Click>},
    UserAction{"Button3", StepKind::None, "", &Run<&DesignerForm::ButtonSaveTaper1972Click>},
    UserAction{"Button2", StepKind::None, "", &Run<&DesignerForm::ButtonSaveTaperRecapClick>},
    UserAction{"ButtonSaveTest", StepKind::None, "", &Run<&DesignerForm::ButtonSaveTestClick>},
    // The listening controls.
    UserAction{"ButtonExportSetBfree", StepKind::None, "", &ExportSetBfree},
    UserAction{"ButtonTakeIntoSet", StepKind::Button, "Take into set", &TakeMeasurementIntoSet},
};

}  // namespace

std::span<const UserAction> UserActions()
{
    return kActions;
}

const UserAction* UserActionOf(std::string_view control)
{
    // The whole name has to match, case included: "Button" does not find "Button1".
    for (const UserAction& action : kActions)
        if (control == action.Control)
            return &action;
    return nullptr;
}

}  // namespace zr7
