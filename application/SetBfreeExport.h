#pragma once

#include "application/ExportFormat.h"

namespace zr7 {

// The export for setBfree, the free tonewheel organ: a set's taper levels,
// as the taper table holds them, as a setBfree configuration file
// (MakeSetBfreeConfig). Its header names the program, the set, the working
// folder, the files the tables came from (the generator levels file as
// loaded, WiringData.csv and ZR75_tapering.ini) and the file's own name,
// "FILE" for one without, and what its choices do in setBfree. Its options:
// "manuals", the keyboards: upper, lower or both (the default); "upper-16",
// how the upper 16' plays: pedal-bus (the default), channel-swap or none;
// the flag "pedal", the pedal drawbar on setBfree's pedal 16'; "level":
// setbfree (the default), taper, or a gain in dB read with the decimal
// separator in force. Its note counts the entries left as comments and
// tells what the upper 16' route and the pedal cost.
const ExportFormat& SetBfreeFormat();

}  // namespace zr7
