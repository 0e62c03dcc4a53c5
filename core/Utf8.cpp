/*
 * Converts between code points and UTF-8 bytes, where a lead byte carries the length and the top
 * bits and each further byte six more bits; surrogates and values past U+10FFFF are replaced when
 * writing and refused when reading.
 */
#include "core/Utf8.h"

namespace zr7 {

void AppendUtf8(std::string& out, char32_t cp)
{
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC is split into 2, 02 and 2C and so becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t NextUtf8(std::string_view text, std::size_t at, char32_t& codePoint)
{
    // The position must lie inside the text, as this byte is read unchecked.
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80) {
        codePoint = b;
        return 1;
    }
    // Length and lowest valid value of the sequence this byte starts.
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        cp = b & 0x1F;
        minimum = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        cp = b & 0x0F;
        minimum = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        cp = b & 0x07;
        minimum = 0x10000;
    }
    // Bytes 80 to C1 and F5 to FF leave the length at 0; a sequence cut off by the end of the text
    // is refused here too.
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below its minimum of
    // 800, and F4 90 80 80 to 110000. On refusal codePoint keeps its old value.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    codePoint = cp;
    return length;
}

}  // namespace zr7
