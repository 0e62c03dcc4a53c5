#pragma once

#include "application/ExportFormat.h"

namespace zr7 {

// The export for setBfree, the free tonewheel organ: a set's taper levels,
// as the taper table holds them, as a setBfree configuration file
// (MakeSetBfreeConfig). Its header names the program, the set, the working
// folder, the files the tables came from (the generator levels file as
// loaded, WiringData.csv and ZR75_tapering.ini) and the file's own name,
// "FILE" for one without. Its option "manuals" chooses the keyboards:
// upper, lower or both (the default); the pedal is always written. Its note
// counts the entries left as comments.
const ExportFormat& SetBfreeFormat();

}  // namespace zr7
