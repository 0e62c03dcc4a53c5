#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace zr7 {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitDataError = 1;
inline constexpr int kExitUsageError = 2;

// Runs zr7-taper with the arguments after the program name and returns its
// exit code: 0 success, 1 data or file error (a stale file for "check"),
// 2 usage error. Errors go to err as "zr7-taper: " and the text the window's
// error box shows for the same input.
int RunTaperTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace zr7
