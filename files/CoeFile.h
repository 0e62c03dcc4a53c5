#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zr7 {

// Reads the coefficient vector of a COE file, the form that filter design
// tools write:
//
//     ; a comment
//     Radix = 16;
//     Coefficient_Width = 16;
//     CoefData = FFF4, 0022,
//     0078;
//
// A text is a COE file when it holds a vector keyword, "coefdata" or
// "memory_initialization_vector" in any case, followed by "="; without one
// the result is empty and the caller reads the lines its own way.
//
// - A line whose first character other than a blank or control character is
//   ";" is a comment and is left out whole.
// - Statements are "keyword = value;". The radix is set by "radix" or
//   "memory_initialization_radix" before the vector: 2, 10 or 16, 10 when
//   none is given. Other keywords and text outside statements are ignored,
//   and so is everything after the vector's closing ";".
// - The values follow the vector's "=" up to the ";", separated by commas,
//   blanks or line breaks in any number, so several values per line, one per
//   line and empty lines in between all read alike.
// - Radix 10: an optional "-" and decimal digits, in the signed 32-bit range.
//   Radix 16 (digits without a prefix, letters in either case) and radix 2:
//   at most 8 or 32 significant digits, read as a 32-bit two's-complement
//   pattern, so FFFFFFFF is -1 and FFFF is 65535. No sign in these radices.
//   When "coefficient_width" declares a width of 1 to 32 bits before the
//   vector, a pattern that fits it is two's complement of that width: at
//   width 16, FFF4 is -12, as the tool that wrote it meant.
//
// Failures raise the designer's error: a value that is no number in the
// radix, or out of range, "'%s' ist kein gültiger Integerwert" with the value;
// another radix, or a vector without its closing ";", a message that names
// the offending text. Long texts in messages are cut short.
std::optional<std::vector<int32_t>> ReadCoeVector(const std::vector<std::string>& lines);

}  // namespace zr7
