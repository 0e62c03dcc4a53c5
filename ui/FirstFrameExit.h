#pragma once

#include <functional>

class QWidget;

namespace zr7 {

// For measuring the start-up from outside, and nothing else: when the
// environment variable ZR7_EXIT_AFTER_FIRST_FRAME is set (not empty), the
// process ends with exit status 0 right after the first frame of the window
// that is painted while showsData says yes; nothing is saved. Without the
// variable this does nothing. bench/startup.sh sets it.
void ExitAfterFirstFrameIfAsked(QWidget& window, std::function<bool()> showsData);

}  // namespace zr7
