#pragma once

#include <functional>

class QWidget;

namespace zr7 {

// Tells when a mouse button goes down on the widget (a double click too) and
// when the last held button comes up again, before the widget handles the
// event. The watch ends with the widget.
void WatchPresses(QWidget& widget, std::function<void()> pressed, std::function<void()> released);

}  // namespace zr7
