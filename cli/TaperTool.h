#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/ExitCodes.h"

namespace zr7 {

// Runs zr7-taper with the arguments after the program name and returns its
// exit code: 0 success, 1 data or file error (for "check" a stale file),
// 2 usage error, 3 a data or file error of "check". Errors go to err as
// "zr7-taper: ", the name of the file they concern, and the text the
// window's error box shows for the same input.
int RunTaperTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace zr7
