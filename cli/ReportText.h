#pragma once

#include <string>

namespace zr7 {

// How the reports of zr7-taper write what they print for other programs.

// A text as a JSON string, in quotes, with quotes, backslashes and control
// characters escaped.
std::string JsonString(const std::string& text);

// A number with a fixed count of decimals and a full stop whatever the
// locale, so that a CSV field or a JSON number stays whole; "-inf" for
// minus infinity.
std::string FixedText(double value, int decimals);

}  // namespace zr7
