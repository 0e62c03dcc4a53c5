#pragma once

#include <string>

namespace zr7 {

// How the reports of zr7-taper write what they print for other programs.

// A text as a JSON string, in quotes, with quotes, backslashes and control
// characters escaped.
std::string JsonString(const std::string& text);

}  // namespace zr7
