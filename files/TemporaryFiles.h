#pragma once

#include <string>

#include <sys/types.h>

namespace zr7 {

// The name of the temporary file that the writer of process `pid` makes in
// a folder, the `number`th of that process: ".zr7-<pid>-<number>.tmp".
std::string TemporaryFileName(const std::string& directory, pid_t pid, unsigned number);

// Removes the writer's temporary files in a folder whose process no longer
// exists: a process killed between creating one and renaming it leaves it
// behind. Files of running processes stay, and so does anything that only
// looks alike; a file that cannot be removed is left without a word.
void RemoveStaleTemporaries(const std::string& directory);

}  // namespace zr7
