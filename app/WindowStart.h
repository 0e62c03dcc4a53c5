#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zr7 {

// What the window's command line asks for, read from the arguments after the
// program name (the window toolkit has taken its own options out before).
struct WindowArguments {
    bool Help = false;
    // The folder to work in; none: the current directory.
    std::optional<std::string> Folder;
    // Why the command line cannot be used; empty when it can.
    std::string UsageError;
};

// "zr7-tapering-designer [FOLDER]": at most one folder, or --help.
WindowArguments ReadWindowArguments(const std::vector<std::string>& arguments);

// The folder the window works in: the one named on the command line, else
// none, so that the window stays in the directory it was started in.
std::optional<std::string> ChooseWorkingFolder(const WindowArguments& arguments);

// Reads the command line and enters the chosen folder before any window is
// created. Returns the exit code when the program ends here: 0 after the
// help, 2 after a usage error or a folder that cannot be entered, the
// message on err. Returns nothing when the window is to start.
std::optional<int> PrepareWindowStart(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace zr7
