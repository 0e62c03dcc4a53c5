#pragma once

#include "cli/TaperRun.h"

namespace zr7 {

struct CommandInfo;

// The entry of export-setbfree.
const CommandInfo& ExportSetBfreeCommand();

// "zr7-taper export-setbfree": the taper levels of a set, from the tables
// loaded as the other commands load them, as a setBfree configuration file
// (-o, or setBfree-<set>.cfg in the working folder; "-" is standard output).
// How many entries are left as comments, because setBfree refuses them,
// goes to Err. Errors are raised as DesignerError.
void RunExportSetBfree(const TaperRun& run);

}  // namespace zr7
