#pragma once

#include <ostream>

#include "cli/SoundArguments.h"

namespace zr7 {

// The sound commands of zr7-taper, on the tables as the other commands load
// them. Errors are raised as DesignerError.

// Renders the keys one after another into a WAV or FLAC file, written whole
// or not at all.
void RunRender(const SoundRequest& request);
// Prints the loudness curve as CSV: key,name,level_db, one line per key.
void RunLoudness(const SoundRequest& request, std::ostream& out);

}  // namespace zr7
