#pragma once

#include <QApplication>

namespace zr7test {

// The one application object of the ui test program, created on first use
// (widgets need one; the platform is "offscreen" under CTest).
inline QApplication& UiTestApp()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals (input devices) are already
    // gone, and destroying the application after them crashes.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

}  // namespace zr7test
