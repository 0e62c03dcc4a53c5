#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zr7 {

// The manual's keys, 0 (C2) to 60 (C7), one per taper row of a drawbar.
inline constexpr int kKeyCount = 61;

// "C2", "C#2", ... "C7".
std::string KeyName(int key);

// A key from its name, "C2" to "C7", sharps as "#" and flats as "b" ("Db2"
// is "C#2"), the letter in either case; nothing for a name that is none or
// lies outside the manual.
std::optional<int> KeyOfName(std::string_view name);

}  // namespace zr7
