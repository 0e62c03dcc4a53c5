#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace zr7 {

// The one error type of the designer. Its message (UTF-8) is what the window's
// error box shows; every user action, start-up, reset and shutdown stops at the
// step that raised it and keeps what was done before.
//
// An error that arose while one file was read or written also knows that
// file, by the name its routine was given. The error box shows the message
// alone, as it always has; the command line, which handles several files in
// one run, names the file in front of it.
class DesignerError : public std::runtime_error {
public:
    explicit DesignerError(const std::string& message, std::string fileName = {})
        : std::runtime_error(message), fileName_(std::move(fileName))
    {
    }
    std::string Message() const { return what(); }
    // Empty when the error concerns no one file (an arithmetic fault, say).
    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
};

// Runs a step that reads or writes one file: an error it raises that knows
// no file yet is raised again knowing this one.
template <typename Step>
decltype(auto) ForFile(const std::string& fileName, Step&& step)
{
    try {
        return std::forward<Step>(step)();
    } catch (const DesignerError& error) {
        if (!error.FileName().empty())
            throw;
        throw DesignerError(error.Message(), fileName);
    }
}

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
