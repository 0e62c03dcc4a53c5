#pragma once

#include <QApplication>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace zr7test {

// The folder of the settings the window keeps of its own: this test
// program's, never the user's.
inline const std::string& TestConfigFolder()
{
    static const std::string config =
        (std::filesystem::temp_directory_path() / ("zr7-ui-tests-config-" + std::to_string(::getpid()))).string();
    return config;
}

// Every window of a test starts as at a first start: what an earlier test in
// the same program kept (a panel it hid) is gone.
inline void ForgetWindowSettings()
{
    std::error_code ignored;
    std::filesystem::remove_all(TestConfigFolder(), ignored);
    std::filesystem::create_directories(TestConfigFolder(), ignored);
}

// The one application object of the ui test program, created on first use
// (widgets need one; the platform is "offscreen" under CTest).
inline QApplication& UiTestApp()
{
    ForgetWindowSettings();
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static const std::string& config = TestConfigFolder();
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

// Lets the window's events run, a few milliseconds at a time, until the
// condition holds after them or the time is up (ten seconds unless told,
// generous for a slow build); whether it holds. Each look at the condition
// follows a spell of events, so that what comes with the change waited for
// (the rest of a status that made it) has been taken too.
template <typename Condition>
bool EventsUntil(Condition condition, std::chrono::milliseconds longest = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + longest;
    for (;;) {
        QTest::qWait(5);
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
    }
}

}  // namespace zr7test
