#pragma once

#include <stdexcept>
#include <cstddef>
#include <string>
#include <string_view>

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

// A text from a file as a message quotes it: at most kExcerptLength
// characters, and "..." in place of the rest, so that a long run of text
// cannot flood the error box. A UTF-8 character is never cut in two.
inline constexpr std::size_t kExcerptLength = 40;
std::string MessageExcerpt(std::string_view text);

}  // namespace zr7
