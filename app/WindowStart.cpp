#include "app/WindowStart.h"

#include "application/WorkingFolder.h"

namespace zr7 {

namespace {

constexpr const char* kProgramName = "zr7-tapering-designer";

void PrintUsage(std::ostream& out)
{
    out << "Usage: " << kProgramName << " [FOLDER]\n"
        << "Starts the ZR7 Tapering Designer in FOLDER, or in the current directory without one.\n"
        << "The folder holds GeneratorLevels.csv, WiringData.csv and ZR75_tapering.ini; the taper\n"
        << "files are written there.\n";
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
    return result;
}

std::optional<std::string> ChooseWorkingFolder(const WindowArguments& arguments)
{
    return arguments.Folder;
}

std::optional<int> PrepareWindowStart(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    const WindowArguments arguments = ReadWindowArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (!arguments.UsageError.empty()) {
        err << kProgramName << ": " << arguments.UsageError << "\n";
        PrintUsage(err);
        return 2;
    }
    if (arguments.Help) {
        PrintUsage(out);
        return 0;
    }
    if (const std::optional<std::string> folder = ChooseWorkingFolder(arguments)) {
        const std::string problem = EnterWorkingFolder(*folder);
        if (!problem.empty()) {
            err << kProgramName << ": " << problem << "\n";
            return 2;
        }
    }
    return std::nullopt;
}

}  // namespace zr7
