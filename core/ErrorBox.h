#pragma once

#include <functional>
#include <string>

namespace zr7 {

// Caption of every error box and of the task-bar entry.
inline constexpr const char* kApplicationTitle = "ZR7 Tapering/TG Editor";

// The text an error box shows for a message: the message, followed by a full
// stop when its last character has a code above that of ".".
std::string ErrorBoxText(const std::string& message);

// The window's error box: modal, caption kApplicationTitle, error icon, one
// OK button. The window binds Show to a real message box, tests to a recorder.
// BeforeShow runs first: the window ends the press the user holds, so that a
// control stepping while held does not step on into the next box.
struct ErrorBox {
    std::function<void(const std::string& caption, const std::string& text)> Show;
    std::function<void()> BeforeShow;

    void Report(const std::string& message) const
    {
        if (BeforeShow)
            BeforeShow();
        if (Show)
            Show(kApplicationTitle, ErrorBoxText(message));
    }
};

// Runs one user action, or a start-up, reset or shutdown sequence: an error
// stops it at the failing step, keeps what was done before and reaches the
// error box. Returns false when the action failed.
bool RunAction(const ErrorBox& box, const std::function<void()>& action);

}  // namespace zr7
