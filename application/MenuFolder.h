#pragma once

#include <string>

namespace zr7 {

// The files a working folder starts with, as the sample folder holds them.
inline constexpr const char* kSampleFiles[] = {"GeneratorLevels.csv", "WiringData.csv", "ZR75_tapering.ini"};

// The folder that a start from the desktop menu works in: "zr7-tapering" in
// the home folder.
std::string MenuFolder(const std::string& home);

// Makes the menu start's folder the first time, when nothing of that name
// exists yet: a new folder holding copies of the sample files from `samples`,
// writable by the user. Anything already there is left as it is. Returns the
// empty text when the folder was made or was there, else what stands in the
// way, for the user; a folder half made is removed again.
std::string MakeMenuFolder(const std::string& folder, const std::string& samples);

}  // namespace zr7
