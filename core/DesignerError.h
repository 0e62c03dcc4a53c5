#pragma once

#include <cstddef>
#include <stdexcept>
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

// A text as a message quotes it: at most `limit` characters, and "..." in
// place of the rest, so that a long run of text cannot flood the error box.
// A UTF-8 character is never cut in two.
std::string MessageExcerpt(std::string_view text, std::size_t limit);

// The most characters of a text that FormatMessage and FormatMessage2 quote:
// enough for any cell text or full path of ordinary length, so that those
// messages stay as they are, and few enough that the error box lays out a
// message at once even when a file holds megabytes in one field.
inline constexpr std::size_t kQuotedTextLimit = 256;

// A shorter excerpt, for messages that quote a word out of a longer text.
inline constexpr std::size_t kExcerptLength = 40;
inline std::string MessageExcerpt(std::string_view text)
{
    return MessageExcerpt(text, kExcerptLength);
}

// Replaces the first "%s" of a message pattern with the text, cut to
// kQuotedTextLimit characters.
std::string FormatMessage(const std::string& pattern, std::string_view text);

// Replaces the first "%s" of a pattern with first and the next one, after
// it, with second, each cut to kQuotedTextLimit characters; the texts
// themselves are never searched.
std::string FormatMessage2(const std::string& pattern, std::string_view first, std::string_view second);

}  // namespace zr7
