#pragma once

#include <span>
#include <string_view>

namespace zr7 {

class DesignerForm;

// How the undo history records a user action of the window.
enum class StepKind {
    None,      // changes nothing that undo puts back: saves, exports, views
    Button,    // one step, recorded once the action has run
    Load,      // a reset or a load: one step that also records the controls,
               // the settings and the wiring it set; the table it loads
               // counts as unchanged
    Save,      // what is being typed or dragged is recorded first; a file
               // written marks the table as saved
    Slider,    // one step per press on the slider (thumb, arrows or track),
               // or per burst of keys or wheel turns
    CellEdit,  // one step from the in-place editor opening until it closes
    Drag,      // one step from a press on the graph until its release
};

// One user action of the window: the control by its object name, how the
// history records it and, for a step the action names itself, its name as
// undo and redo show it. A button's action is its handler; it returns false
// when it did not do what was asked (a load whose dialog was cancelled, a
// save that wrote nothing).
struct UserAction {
    const char* Control;
    StepKind Step;
    const char* Text;
    bool (*Click)(DesignerForm& form);
};

// Every user action that changes the designer's data, and every button the
// window binds. The window's wiring reads this table: a control that is not
// in it changes nothing that undo could put back.
std::span<const UserAction> UserActions();

// The entry of a control, or nullptr.
const UserAction* UserActionOf(std::string_view control);

}  // namespace zr7
