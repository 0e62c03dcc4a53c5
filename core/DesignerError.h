#pragma once

#include <cstddef>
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

// The most characters of a text that a message quotes: enough for any cell
// text or full path of ordinary length, few enough that the error box lays
// the message out at once even when a file holds megabytes in one field.
inline constexpr std::size_t kQuotedTextLimit = 256;

// A text as a message quotes it: unchanged up to kQuotedTextLimit characters,
// else its first kQuotedTextLimit characters followed by "…". The cut never
// splits a UTF-8 character.
std::string QuotedInMessage(std::string_view text);

// Replaces the first "%s" of a message pattern with the text (as quoted in
// messages).
std::string FormatMessage(const std::string& pattern, std::string_view text);

// Replaces the first "%s" of a pattern with first and the next one, after
// it, with second (both as quoted in messages); the texts themselves are
// never searched.
std::string FormatMessage2(const std::string& pattern, std::string_view first, std::string_view second);

// A text from a file as a message quotes it: at most kExcerptLength
// characters, and "..." in place of the rest, so that a long run of text
// cannot flood the error box. A UTF-8 character is never cut in two.
inline constexpr std::size_t kExcerptLength = 40;
std::string MessageExcerpt(std::string_view text);

}  // namespace zr7
