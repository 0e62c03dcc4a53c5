#pragma once

#include "cli/TaperRun.h"

namespace zr7 {

struct CommandInfo;

// The entries of render and loudness.
const CommandInfo& RenderCommand();
const CommandInfo& LoudnessCommand();

// The sound commands of zr7-taper, on the tables as the other commands load
// them. Errors are raised as DesignerError.

// Renders the keys one after another into a WAV or FLAC file, written whole
// or not at all, or as a stream to standard output or a pipe.
void RunRender(const TaperRun& run);
// Prints the loudness curve as CSV: key,name,level_db, one line per key.
void RunLoudness(const TaperRun& run);

}  // namespace zr7
