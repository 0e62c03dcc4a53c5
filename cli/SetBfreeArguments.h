#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/TaperArguments.h"
#include "core/TableLayout.h"
#include "files/SetBfreeEntries.h"

namespace zr7 {

// What a command line of "zr7-taper export-setbfree" asks for.
struct SetBfreeRequest {
    // --dir, --generator, --filter and -o, as the other commands hold them.
    TaperRequest Folder;
    int Set = kSet1955;                                // --set
    SetBfreeManuals Manuals = SetBfreeManuals::Both;  // --manuals
};

// Reads a command line whose command is "export-setbfree"; nothing for any
// other command line, and for one that asks for help or the version, which
// the other commands' reading answers. Raises UsageError, naming the bad
// value, for a command line that cannot be run.
std::optional<SetBfreeRequest> ReadSetBfreeArguments(const std::vector<std::string>& arguments);

}  // namespace zr7
