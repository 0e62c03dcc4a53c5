#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zr7 {

// Appends a code point as UTF-8; a surrogate or a value beyond U+10FFFF
// becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// Reads the UTF-8 sequence that starts at text[at]. Returns its length and
// sets codePoint, or returns 0 for a byte that starts no valid sequence
// (overlong forms, surrogates and values beyond U+10FFFF are invalid).
std::size_t NextUtf8(std::string_view text, std::size_t at, char32_t& codePoint);

}  // namespace zr7
