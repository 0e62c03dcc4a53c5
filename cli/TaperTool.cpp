#include "cli/TaperTool.h"

#include <filesystem>
#include <optional>

#include "application/WorkingFolder.h"
#include "calc/NumberText.h"
#include "cli/TaperArguments.h"
#include "cli/TaperCommands.h"
#include "core/DesignerError.h"
#include "core/ErrorBox.h"
#include "files/TaperFiles.h"

#ifndef ZR7_VERSION
#define ZR7_VERSION "unknown"
#endif

namespace zr7 {

namespace {

constexpr const char* kProgramName = "zr7-taper";

constexpr const char* kHelp = R"(Usage: zr7-taper COMMAND [OPTIONS]

Writes and checks the taper files of a ZR7 working folder without a window,
with the numbers of the ZR7 Tapering Designer: the tables are loaded as the
designer loads them at start-up, from GeneratorLevels.csv, WiringData.csv and
ZR75_tapering.ini. ZR75_tapering.ini is only read, never written.

Commands:
  save-all             write taper1.dat to taper4.dat as "Save All" does
  save SET             write one set: 1955, 1961, 1972, recap or test
                       (to taper1.dat to taper4.dat or taperX.dat unless -o)
  check                compare taper1.dat to taper4.dat with the tables;
                       prints each stale file and its first differing record
  show                 print the taper table as CSV: wire, TG, divisor and
                       the levels of the five sets, one line per wire
  fir INPUT            convert FIR coefficients, a COE file or a text of
                       one integer per line, to fir_coeff.dat (or -o FILE)

Options:
  --dir DIR            work in the folder DIR instead of the current one
  --generator FILE     read the generator levels from FILE instead of
                       GeneratorLevels.csv (save-all, save, check, show)
  --filter on|off      override the filter switch of ZR75_tapering.ini
  --scale S            scale for save (default: the set's scale field in
                       ZR75_tapering.ini; 1.0 for test)
  -o, --output FILE    the file save or fir writes
  -h, --help           show this help and exit
  --version            show the version and exit

Paths of --generator, -o and INPUT are taken from the current directory, not
from DIR. Numbers follow the decimal separator of the locale (LC_NUMERIC).
Files are replaced as a whole, never left half written.

Exit status: 0 success, 1 data or file error or a stale file, 2 usage error.
)";

// Names on the command line are taken from the directory the tool was
// started in, also after it has moved into --dir.
void MakeAbsolute(std::optional<std::string>& path)
{
    if (path && !path->empty())
        path = std::filesystem::absolute(*path).string();
}

// Checks what can be checked before any file is touched; raises UsageError.
void CheckRequest(TaperRequest& request)
{
    if (request.Scale) {
        try {
            ScaleFromText(*request.Scale);
        } catch (const DesignerError& error) {
            throw UsageError(ErrorBoxText(error.Message()));
        }
    }
    MakeAbsolute(request.Generator);
    MakeAbsolute(request.Output);
    if (!request.Input.empty())
        request.Input = std::filesystem::absolute(request.Input).string();
    if (request.Dir) {
        const std::string problem = EnterWorkingFolder(*request.Dir);
        if (!problem.empty())
            throw UsageError(problem);
    }
}

// Runs the command; false when "check" found a stale file.
bool RunCommand(const TaperRequest& request, std::ostream& out)
{
    switch (request.Command) {
    case TaperCommand::SaveAll:
        RunSaveAll(request);
        return true;
    case TaperCommand::Save:
        RunSave(request);
        return true;
    case TaperCommand::Check:
        return RunCheck(request, out);
    case TaperCommand::Show:
        RunShow(request, out);
        return true;
    case TaperCommand::Fir:
        RunFir(request);
        return true;
    case TaperCommand::None:
        break;
    }
    return true;
}

}  // namespace

int RunTaperTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    ReadDecimalSeparatorFromLocale();
    TaperRequest request;
    try {
        request = ReadTaperArguments(arguments);
        if (request.Help) {
            out << kHelp;
            return kExitSuccess;
        }
        if (request.Version) {
            out << kProgramName << " " << ZR7_VERSION << "\n";
            return kExitSuccess;
        }
        CheckRequest(request);
    } catch (const UsageError& error) {
        err << kProgramName << ": " << error.what() << "\n"
            << "Try '" << kProgramName << " --help' for more information.\n";
        return kExitUsageError;
    }

    ErrorBox box;
    box.Show = [&err](const std::string&, const std::string& text) { err << kProgramName << ": " << text << "\n"; };
    bool upToDate = true;
    if (!RunAction(box, [&] { upToDate = RunCommand(request, out); }))
        return kExitDataError;
    out.flush();
    if (!out) {
        err << kProgramName << ": cannot write to standard output\n";
        return kExitDataError;
    }
    return upToDate ? kExitSuccess : kExitDataError;
}

}  // namespace zr7
