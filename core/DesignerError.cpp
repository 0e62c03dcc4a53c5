#include "core/DesignerError.h"

namespace zr7 {

std::string FormatMessage(const std::string& pattern, const std::string& text)
{
    const auto at = pattern.find("%s");
    if (at == std::string::npos)
        return pattern;
    std::string result = pattern;
    result.replace(at, 2, text);
    return result;
}

std::string MessageExcerpt(std::string_view text)
{
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            continue;  // a continuation byte belongs to the character before
        if (characters == kExcerptLength)
            return std::string(text.substr(0, at)) + "...";
        ++characters;
    }
    return std::string(text);
}

}  // namespace zr7
