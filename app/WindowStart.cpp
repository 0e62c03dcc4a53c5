/*
 * Turns the designer's command line into a decision: end at once with an exit code, or go on to
 * the window in a certain folder. ReadWindowStart has the arguments sorted by ReadWindowArguments,
 * then prints the help, the version or an error, or enters the folder named. A desktop start is
 * only passed on; EnterMenuFolder completes it later. The one state shared here is the process's
 * working directory, which WorkingFolderNote reads back, so the note has to be asked for after the
 * folder was entered.
 */
#include "app/WindowStart.h"

#include <filesystem>

#include "app/ToolkitOptions.h"
#include "application/MenuFolder.h"
#include "application/ProgramVersion.h"
#include "application/WorkingFolder.h"

namespace zr7 {

namespace {

// Begins the error messages and the version line and fills in the short usage. The help below
// spells the name out by itself, also in its paths, so a new name has to be put there too.
constexpr const char* kProgramName = "zr7-tapering-designer";

// The help, also the source of the manual page: its "Files:" and
// "Exit status:" headings become the page's sections.
constexpr const char* kHelp = R"(Usage: zr7-tapering-designer [--menu] [FOLDER]

Opens the ZR7 Tapering Designer, the editor for the level data of a ZR7
drawbar-organ sound module: the output levels of its tone generators for five
generator sets and the wiring of the drawbars, from which it calculates the
taper level of every wire and writes the taper files that the module loads.

The listening controls beside the tables and the graph play the taper as
the tables hold it, following every edit, and show how even it is: a keyboard
of the 61 keys C2 to C7, the drawbars, the sets to hear and to compare, a
chromatic run, the volume and the output, and the evenness curve. Keys held
keep sounding while you edit, drag or undo. "Measure a recording..." sets a
recording of a run of keys, of an organ or of the module, on the curve beside
the sets, and "Take into set..." writes the generator levels it measured into
a set.

It works in FOLDER, or in the current directory without one; a FOLDER that
cannot be entered is reported before any window opens.

Options:
  --menu               started from the desktop, with no terminal: a folder
                       that cannot be had is shown in an error box, and
                       without a FOLDER the designer works in ~/zr7-tapering,
                       made from the installed samples the first time (the
                       desktop menu entry starts the designer so, with the
                       folder that a file manager opens with it)
  -h, --help           show this help and exit
  --version            show the version and exit

Qt's own options, such as -platform NAME, -style NAME or -reverse, are
passed on to Qt.

Listening keys:
  Z S X D C ...        the keys from C3 (bottom letter row), while the
                       keyboard has the focus
  Q 2 W 3 E ...        the keys from C4 (top letter row)
  Page Up, Page Down   both rows an octave up or down
  Space                switch between the sets A and B
  Escape               All off: every key up, the run stopped
  Hold                 a click on a key holds it until a second click
  Ctrl+Z               undo; Ctrl+Shift+Z or Ctrl+Y redo
  Ctrl+L               hide or show the listening controls
  F1                   the keys

Exit status:
  0                    the window was closed, or the help or version shown
  1                    the settings could not be stored when the window
                       closed
  2                    a usage error, or a working folder that cannot be had

Files:
  GeneratorLevels.csv  the generator levels: read at start and on
                       "Reset Default"
  WiringData.csv       the wiring, one line per wire: read with every
                       generator table
  ZR75_tapering.ini    slider positions, scales and filter: read at start,
                       rewritten when the window closes
  taper1.dat to taper4.dat
                       the taper files that "Save All" writes
  ~/.config/zr7-tapering-designer/listen.ini
                       the listening controls' settings, kept apart from
                       ZR75_tapering.ini
  ~/zr7-tapering       the working folder of a start from the menu
  /usr/share/zr7-tapering-designer/samples
                       the sample files that ~/zr7-tapering is first made
                       from (for a designer installed in /usr/bin)
)";

// After the version, as GNU tools print it.
constexpr const char* kVersionNotice =
    "Copyright (C) 2026 The ZR7 Tapering Designer authors.\n"
    "License MIT: <https://opensource.org/licenses/MIT>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Follows a usage error only. A folder that cannot be entered gets its message without this, since
// the command line itself was well formed.
void PrintShortUsage(std::ostream& out)
{
    out << "Usage: " << kProgramName << " [--menu] [FOLDER]\n"
        << "Try '" << kProgramName << " --help' for more information.\n";
}

}  // namespace

// Takes the arguments in one pass, and the order of the tests matters: toolkit options come first,
// so that they are not refused as unknown, and the folder comes last, taking what no other test
// claimed. An error ends the pass at once, while --help and --version only set a flag, so "--help
// --bogus" is still a usage error.
WindowArguments ReadWindowArguments(const std::vector<std::string>& arguments)
{
    WindowArguments result;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const int toolkitLength = optionsEnded ? 0 : ToolkitOptionLength(argument);
        if (toolkitLength > 0) {
            // The loop's own step passes the option, so only its value is skipped here: "-platform
            // offscreen" at 0 has length 2, i becomes 1 and the loop goes on at 2. With the value
            // missing at the end, i runs past the last argument and the loop stops.
            i += static_cast<size_t>(toolkitLength - 1);
        } else if (!optionsEnded && argument == "--") {
            // From here on each argument is taken as a folder name, so "-- -reverse" names a
            // folder called -reverse.
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            result.Help = true;
        } else if (!optionsEnded && argument == "--version") {
            result.Version = true;
        } else if (!optionsEnded && argument == "--menu") {
            result.Menu = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // A lone "-" has size 1, so it does not come here but counts as a folder name.
            result.UsageError = "unknown option " + argument;
            return result;
        } else if (result.Folder) {
            result.UsageError = "only one folder can be given";
            return result;
        } else {
            result.Folder = argument;
        }
    }
    return result;
}

// The tests stand in order of precedence, so "--version --help" prints the help and "--menu
// --version" opens no window. Only the last path, a plain folder, changes the working directory.
WindowStart ReadWindowStart(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    // Leaves out argv[0], the program name, so argc has to be at least 1.
    const WindowArguments arguments = ReadWindowArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!arguments.UsageError.empty()) {
        err << kProgramName << ": " << arguments.UsageError << "\n";
        PrintShortUsage(err);
        return {kWindowExitNoStart};
    }
    if (arguments.Help) {
        out << kHelp;
        return {kWindowExitSuccess};
    }
    if (arguments.Version) {
        out << kProgramName << " (ZR7 Tapering Designer) " << ProgramVersion() << "\n" << kVersionNotice;
        return {kWindowExitSuccess};
    }
    // The folder is handed on without being entered; the caller has to pass it to EnterMenuFolder.
    if (arguments.Menu)
        return {std::nullopt, true, arguments.Folder};
    if (arguments.Folder) {
        const std::string problem = EnterWorkingFolder(*arguments.Folder);
        if (!problem.empty()) {
            err << kProgramName << ": " << problem << "\n";
            return {kWindowExitNoStart};
        }
    }
    // Without an exit code the caller goes on to the window. Folder stays empty even if one was
    // named, since that one has been entered by now.
    return {};
}

MenuStart EnterMenuFolder(const MenuPlaces& places, const std::optional<std::string>& named)
{
    const std::string folder = named ? *named : MenuFolder(places.Home);
    // A named folder is not made, so its problem starts empty and it is entered directly. The menu
    // start's folder is entered only if making it succeeded; otherwise the message from making it
    // is the one returned.
    std::string problem = named ? "" : MakeMenuFolder(folder, places.Samples);
    if (problem.empty())
        problem = EnterWorkingFolder(folder);
    if (!problem.empty())
        return {problem, ""};
    return {"", WorkingFolderNote()};
}

std::string WorkingFolderNote()
{
    // A working folder removed after the start has no name left to show;
    // the tables' loading then says what is missing.
    std::error_code error;
    // The overload with an error code reports a failure in error instead of throwing.
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : "Working folder: " + folder.string();
}

}  // namespace zr7
