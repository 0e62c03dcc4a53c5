#pragma once

#include <functional>
#include <string>

class QPoint;
class QWidget;

namespace zr7 {

class EditHistory;

// The context menu that offers the history's next steps at a screen point:
// "Undo <step>" and "Redo <step>" with the window's keys for them, each
// disabled, as plain "Undo" or "Redo", where there is no step. Choosing one
// runs take(true) for undo, take(false) for redo. Returns when the menu has
// closed.
void ShowHistoryMenu(QWidget& parent, const QPoint& at, const EditHistory& history,
                     const std::function<void(bool back)>& take);

}  // namespace zr7
