/*
 * Copies the text byte by byte and escapes only what JSON demands, so UTF-8 sequences pass through
 * unchanged.
 */
#include "cli/ReportText.h"

#include <cstdio>

namespace zr7 {

std::string JsonString(const std::string& text)
{
    std::string json = "\"";
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up would otherwise be negative and count as below
        // 0x20.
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

}  // namespace zr7
