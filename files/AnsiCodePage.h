#pragma once

#include <string>
#include <string_view>

#include "core/Utf8.h"

namespace zr7 {

// The system's ANSI code page is Windows-1252. Its default character, written
// for every character that the code page cannot hold, is "?".
inline constexpr char kAnsiDefaultChar = '?';

// Decodes Windows-1252 bytes to UTF-8. Every byte has a character: 0x80-0x9F
// map as Windows maps them, the five bytes Windows leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) to the control characters of the same code.
std::string AnsiToUtf8(std::string_view bytes);

// Encodes UTF-8 text to Windows-1252. Characters outside the code page, and
// bytes that are not valid UTF-8, become the default character.
std::string Utf8ToAnsi(std::string_view text);

}  // namespace zr7
