#pragma once

#include <functional>

namespace zr7 {

class MainWindow;

// Points at which a test that drives the whole program can step in.
struct DesignerRunHooks {
    // The window exists; its start-up has not begun.
    std::function<void(MainWindow&)> WindowMade;
    // The start-up has ended (also by an error); the event loop comes next.
    std::function<void(MainWindow&)> StartedUp;
};

// The designer's window as the program runs it, once the application object
// exists and the working folder is entered: names the application, reads
// the decimal separator, creates the window and runs its start-up, runs the
// event loop until the window is closed, then the shutdown. Returns the
// event loop's exit code, or 1 when the shutdown could not store the
// settings.
int RunDesignerWindow(const DesignerRunHooks& hooks = {});

}  // namespace zr7
