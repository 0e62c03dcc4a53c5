#include "cli/ReportText.h"

#include <charconv>
#include <cstdio>

namespace zr7 {

std::string JsonString(const std::string& text)
{
    std::string json = "\"";
    for (const char ch : text) {
        const auto code = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            json += '\\';
            json += ch;
        } else if (code < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
            json += escaped;
        } else {
            json += ch;
        }
    }
    return json + "\"";
}

std::string FixedText(double value, int decimals)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return std::string(text, result.ptr);
}

}  // namespace zr7
