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
    // Started from the desktop menu: work in the menu start's folder.
    bool Menu = false;
    // The folder to work in; none: the current directory.
    std::optional<std::string> Folder;
    // Why the command line cannot be used; empty when it can.
    std::string UsageError;
};

// "zr7-tapering-designer [--menu | FOLDER]": at most one folder, or the
// menu start, or --help.
WindowArguments ReadWindowArguments(const std::vector<std::string>& arguments);

// Where a start from the desktop menu finds its folder and the installed
// samples that the folder is first made from.
struct MenuPlaces {
    std::string Home;
    std::string Samples;
};

// The folder the window works in: the one named on the command line, or for
// a start from the menu the menu start's folder; else none, so that the
// window stays in the directory it was started in.
std::optional<std::string> ChooseWorkingFolder(const WindowArguments& arguments, const MenuPlaces& places);

// How the window starts, or that the program ends before it.
struct WindowStart {
    // The exit code when the program ends here.
    std::optional<int> ExitCode;
    // What the status bar says at first: for a start from the menu, the
    // folder the window works in.
    std::string Note;
};

// Reads the command line and enters the chosen folder before any window is
// created; a start from the menu first makes its folder from the samples,
// the first time. The program ends here with 0 after the help, with 2 after a
// usage error or a named folder that cannot be entered, the message on err.
// A start from the menu whose folder cannot be had stays in the directory it
// was started in, the reason on err.
WindowStart PrepareWindowStart(int argc, const char* const* argv, const MenuPlaces& places, std::ostream& out,
                               std::ostream& err);

}  // namespace zr7
