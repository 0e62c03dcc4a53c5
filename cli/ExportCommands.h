#pragma once

#include <vector>

namespace zr7 {

struct CommandInfo;
struct ExportOption;
struct OptionInfo;

// The command "export-<name>" of every export format (ExportFormats), in
// their order: it loads the tables as the other commands do and writes the
// request's set in that format, with the format's own options, to -o or the
// format's name for the set in the working folder ("-" is standard output).
// What the export tells of the file goes to Err, after the file's name.
const std::vector<CommandInfo>& ExportCommands();

// An export format's option as the command line reads it, "--<name>": a
// flag takes no value and is "on" when given; any other option takes one of
// its choices, or another value that the option takes, and names its
// choices when the value is none of them.
OptionInfo CommandLineOption(const ExportOption& option);

}  // namespace zr7
