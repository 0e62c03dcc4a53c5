#pragma once

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace zr7test {

// The one application object of the ui test program, created on first use
// (widgets need one; the platform is "offscreen" under CTest).
inline QApplication& UiTestApp()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    // The settings the window keeps of its own go to a folder of this test
    // program's, never to the user's.
    static const std::string config =
        (std::filesystem::temp_directory_path() / ("zr7-ui-tests-config-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(config, ignored);
    });
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals (input devices) are already
    // gone, and destroying the application after them crashes.
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

}  // namespace zr7test
