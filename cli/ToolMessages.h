#pragma once

#include <ostream>
#include <string>

#include "cli/ShownNames.h"

namespace zr7 {

inline constexpr const char* kProgramName = "zr7-taper";

// An error on stderr: "zr7-taper: ", the file's name and ": " when the error
// concerns one file, then the text as the window's error box shows it.
void ReportError(std::ostream& err, const ShownNames& names, const std::string& fileName,
                 const std::string& message);

// A warning on stderr: "zr7-taper: warning: " and the file's name, then the text.
void ReportWarning(std::ostream& err, const ShownNames& names, const std::string& fileName,
                   const std::string& text);

}  // namespace zr7
