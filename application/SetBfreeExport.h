#pragma once

#include <string>

#include "files/SetBfreeConfig.h"

namespace zr7 {

struct DesignerState;

// The name of a set as the header of an export names it: "1955", "1961",
// "1972", "Recap" or "Test".
std::string SetBfreeSetName(int set);

// The name an export for setBfree is written under unless the user picks
// another: "setBfree-1955.cfg", "setBfree-1961.cfg", "setBfree-1972.cfg",
// "setBfree-recap.cfg" or "setBfree-test.cfg".
std::string SetBfreeFileName(int set);

// Writes the taper levels of a set, as the taper table holds them, as a
// setBfree configuration file (MakeSetBfreeConfig) for the chosen manuals;
// its header names the program, the working folder and the files the tables
// came from: the generator levels file as loaded, WiringData.csv and
// ZR75_tapering.ini. The file is replaced as a whole or not at all. Returns
// what was written.
SetBfreeConfig ExportForSetBfree(const DesignerState& state, int set, SetBfreeManuals manuals,
                                 const std::string& program, const std::string& fileName);

}  // namespace zr7
