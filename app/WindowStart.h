#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zr7 {

// The exit codes of the designer when it ends before its window opens.
inline constexpr int kWindowExitSuccess = 0;
// A usage error, or a working folder that cannot be had.
inline constexpr int kWindowExitNoStart = 2;

// What the window's command line asks for, read from the arguments after the
// program name. The window toolkit's own options are left to the toolkit.
struct WindowArguments {
    bool Help = false;
    bool Version = false;
    // Started from the desktop, by its menu or by a file manager: no
    // terminal to report to, and without a folder the menu start's folder.
    bool Menu = false;
    // The folder to work in; none: the current directory, or the menu
    // start's folder.
    std::optional<std::string> Folder;
    // Why the command line cannot be used; empty when it can.
    std::string UsageError;
};

// "zr7-tapering-designer [--menu] [FOLDER]": at most one folder, the desktop
// start, --help or --version.
WindowArguments ReadWindowArguments(const std::vector<std::string>& arguments);

// How the window starts, or that the program ends before it.
struct WindowStart {
    // The exit code when the program ends here.
    std::optional<int> ExitCode;
    // Started from the desktop: its folder (the one named, or the menu
    // start's) is yet to be entered, where a problem can be shown in a box.
    bool Menu = false;
    std::optional<std::string> Folder = std::nullopt;
};

// Reads the command line before the window toolkit starts, so that it needs
// no display, and enters a folder named on it unless started from the
// desktop. The program ends here with 0 after the help or the version, with
// 2 after a usage error or a named folder that cannot be entered, the
// message on err.
WindowStart ReadWindowStart(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Where a start from the desktop menu finds its folder and the installed
// samples that the folder is first made from.
struct MenuPlaces {
    std::string Home;
    std::string Samples;
};

// The outcome of entering a desktop start's folder.
struct MenuStart {
    // Why the folder cannot be had, for the user; empty when it was entered.
    std::string Problem;
    // What the status bar says at first: the folder the window works in.
    std::string Note;
};

// Makes the folder named, or else the menu start's folder, the working
// directory; the menu start's folder is made from the samples the first
// time, a folder named is taken as it is. When it cannot be had the working
// directory stays as it was and Problem says why.
MenuStart EnterMenuFolder(const MenuPlaces& places, const std::optional<std::string>& folder = std::nullopt);

// What the status bar says at first, until the pointer rests on a control:
// the folder the window works in; nothing where it has none any more.
std::string WorkingFolderNote();

}  // namespace zr7
