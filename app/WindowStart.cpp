#include "app/WindowStart.h"

#include <filesystem>

#include "application/MenuFolder.h"
#include "application/WorkingFolder.h"

namespace zr7 {

namespace {

constexpr const char* kProgramName = "zr7-tapering-designer";

void PrintUsage(std::ostream& out)
{
    out << "Usage: " << kProgramName << " [--menu | FOLDER]\n"
        << "Starts the ZR7 Tapering Designer in FOLDER, or in the current directory without one.\n"
        << "The folder holds GeneratorLevels.csv, WiringData.csv and ZR75_tapering.ini; the taper\n"
        << "files are written there.\n"
        << "  --menu  work in ~/zr7-tapering, made from the installed samples the first time\n"
        << "          (the desktop menu entry starts the designer so)\n";
}

}  // namespace

WindowArguments ReadWindowArguments(const std::vector<std::string>& arguments)
{
    WindowArguments result;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            result.Help = true;
        } else if (!optionsEnded && argument == "--menu") {
            result.Menu = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            result.UsageError = "unknown option " + argument;
            return result;
        } else if (result.Folder) {
            result.UsageError = "only one folder can be given";
            return result;
        } else {
            result.Folder = argument;
        }
    }
    if (result.Menu && result.Folder)
        result.UsageError = "--menu takes no folder";
    return result;
}

std::optional<std::string> ChooseWorkingFolder(const WindowArguments& arguments, const MenuPlaces& places)
{
    if (arguments.Menu)
        return MenuFolder(places.Home);
    return arguments.Folder;
}

WindowStart PrepareWindowStart(int argc, const char* const* argv, const MenuPlaces& places, std::ostream& out,
                               std::ostream& err)
{
    const WindowArguments arguments = ReadWindowArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!arguments.UsageError.empty()) {
        err << kProgramName << ": " << arguments.UsageError << "\n";
        PrintUsage(err);
        return {2, ""};
    }
    if (arguments.Help) {
        PrintUsage(out);
        return {0, ""};
    }
    const std::optional<std::string> folder = ChooseWorkingFolder(arguments, places);
    if (!folder)
        return {std::nullopt, ""};
    std::string problem = arguments.Menu ? MakeMenuFolder(*folder, places.Samples) : "";
    if (problem.empty())
        problem = EnterWorkingFolder(*folder);
    if (!problem.empty()) {
        err << kProgramName << ": " << problem << "\n";
        // Nobody reads the terminal of a menu start: the window opens all the
        // same, in the folder that the status bar names.
        if (!arguments.Menu)
            return {2, ""};
    }
    if (arguments.Menu)
        return {std::nullopt, "Working folder: " + std::filesystem::current_path().string()};
    return {std::nullopt, ""};
}

}  // namespace zr7
