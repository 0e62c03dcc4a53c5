/*
 * Builds message texts with shortened quotes: the format functions pass each inserted text through
 * MessageExcerpt, and a pattern without "%s" comes back unchanged.
 */
#include "core/DesignerError.h"

namespace zr7 {

std::string MessageExcerpt(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return std::string(text);  // no more bytes than the limit: no more characters either
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;  // a continuation byte belongs to the character before
        // Reached only at the first byte of a character beyond the limit, so the cut falls between
        // characters: "abc" with limit 2 gives "ab...".
        if (characters == limit)
            return std::string(text.substr(0, at)) + "...";
        ++characters;
    }
    return std::string(text);
}

std::string FormatMessage(const std::string& pattern, std::string_view text)
{
    std::string result = pattern;
    const auto at = result.find("%s");
    if (at != std::string::npos)
        result.replace(at, 2, MessageExcerpt(text, kQuotedTextLimit));
    return result;
}

std::string FormatMessage2(const std::string& pattern, std::string_view first, std::string_view second)
{
    std::string result = pattern;
    auto at = result.find("%s");
    if (at == std::string::npos)
        return result;
    const std::string quotedFirst = MessageExcerpt(first, kQuotedTextLimit);
    result.replace(at, 2, quotedFirst);
    // Resumes behind the inserted quote: with "%s" at 5 and 3 bytes quoted, the search goes on at
    // 8.
    at = result.find("%s", at + quotedFirst.size());
    if (at != std::string::npos)
        result.replace(at, 2, MessageExcerpt(second, kQuotedTextLimit));
    return result;
}

}  // namespace zr7
