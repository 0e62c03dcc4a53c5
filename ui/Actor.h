#pragma once

#include <functional>

namespace zr7 {

// Runs one user action for a widget. The window binds it to DesignerForm::Act, so
// that an error stops the action and reaches the error box; it returns false
// when the action failed. Without a binding, RunUnbound is used.
using Actor = std::function<bool(const std::function<void()>&)>;

// Runs the action and drops any error: for widgets that are not yet bound.
// An exception must never leave a Qt event handler.
bool RunUnbound(const std::function<void()>& action);

// The actor itself, or RunUnbound when it is empty.
inline bool RunWith(const Actor& actor, const std::function<void()>& action)
{
    return actor ? actor(action) : RunUnbound(action);
}

}  // namespace zr7
