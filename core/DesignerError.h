#pragma once

#include <stdexcept>
#include <string>

namespace zr7 {

// The one error type of the designer. Its message (UTF-8) is what the window's
// error box shows; every user action, start-up, reset and shutdown stops at the
// step that raised it and keeps what was done before.
class DesignerError : public std::runtime_error {
public:
    explicit DesignerError(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Replaces the first "%s" of a message pattern with the given text.
std::string FormatMessage(const std::string& pattern, const std::string& text);

}  // namespace zr7
