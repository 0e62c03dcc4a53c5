#pragma once

#include <string>


namespace zr7 {

struct CommandInfo;

// The whole help of zr7-taper: every command, every option, the rules they
// share, the exit codes, the files and examples. It is also the source of the
// manual page, whose sections its "Exit status:", "Files:" and "Examples:"
// headings become.
std::string TaperHelp();

// One command's help: its use, what it does, its options and exit codes.
std::string CommandHelp(const CommandInfo& command);

// The version, the copyright and the licence, as GNU tools print them.
std::string VersionText();

}  // namespace zr7
