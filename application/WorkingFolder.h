#pragma once

#include <string>

namespace zr7 {

// Makes a folder the working directory, against which every fixed file name
// of the designer resolves. Returns the empty text when it did, else what
// stands in the way, for the user: the folder does not exist, is no folder,
// or cannot be entered (the system's reason). The working directory is then
// unchanged.
std::string EnterWorkingFolder(const std::string& folder);

}  // namespace zr7
