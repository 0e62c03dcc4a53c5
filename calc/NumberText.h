#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "calc/Extended.h"

namespace zr7 {

// The value of a hexadecimal digit (0-9, a-f, A-F); -1 for any other byte.
inline int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The decimal separator of the user's regional settings: one character,
// UTF-8 encoded. "." until read.
const std::string& DecimalSeparator();
void SetDecimalSeparator(const std::string& separator);
// Reads the separator from the user's numeric locale (LC_NUMERIC).
void ReadDecimalSeparatorFromLocale();

// Text to real: the default (or the error) on text that is not a number.
Extended TextToRealOr(const std::string& text, Extended fallback);
Extended TextToReal(const std::string& text);  // "'%s' ist kein gültiger Gleitkommawert"
// Whether a text reads as a real with the given decimal separator, whatever
// the one in use: what a text would give under another locale.
bool ReadsAsReal(const std::string& text, const std::string& separator);

// Text to signed 32-bit integer, decimal or hexadecimal.
int32_t TextToIntOr(const std::string& text, int32_t fallback);
int32_t TextToInt(const std::string& text);  // "'%s' ist kein gültiger Integerwert"
// Raises the error of TextToInt for a text that is no integer.
[[noreturn]] void RaiseNotAnInteger(const std::string& text);

// Removes leading and trailing characters with codes up to U+0020.
std::string TrimText(const std::string& text);
// A text with its letters in lower case, byte by byte as std::tolower
// gives them.
std::string Lower(std::string_view text);

std::string IntText(int64_t value);
// Two decimals at most, pattern "#.##": zero gives the empty text.
std::string LevelText(Extended value);
// General form with 15 significant digits.
std::string RealText(Extended value);
// A number with a fixed count of decimals and a full stop whatever the
// locale, so that a CSV field, a JSON number or a configuration value stays
// whole; "-inf" for minus infinity.
std::string FixedText(double value, int decimals);

// Nearest integer, halves to the even neighbour; beyond the signed 64-bit
// range raises the invalid-operation error.
//
// It rounds in the FPU's mode, round to nearest with ties to even, which the
// whole level arithmetic runs in (the process never changes it). The C cast
// to an integer would switch the x87 control word to truncation and back,
// which costs more than the rest of a taper cell together.
inline int64_t RoundHalfEven(Extended value)
{
    constexpr Extended kLimit = 9223372036854775808.0L;  // 2^63
    Extended rounded;
    __asm__("frndint" : "=t"(rounded) : "0"(value));
    if (!(rounded >= -kLimit && rounded < kLimit))  // also NaN
        RaiseFloatInvalid();
    int64_t result;
    __asm__("fistpll %0" : "=m"(result) : "t"(rounded) : "st");  // exact: an integer in range
    return result;
}

}  // namespace zr7
