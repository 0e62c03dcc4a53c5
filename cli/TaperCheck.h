#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zr7 {

// Compares the bytes a taper file should hold with those found, record by
// record. Returns nothing when they are equal, else the first differing
// record as "wire 17: expected 42, found 40": "record 900 (fill)" for a fill
// record, "record 1024" past the expected end, and "end of file" for the
// side that has no whole record left there.
std::optional<std::string> FirstTaperDifference(std::string_view expected, std::string_view found, int wireCount);

}  // namespace zr7
