/*
 * Carries out the commands that write, compare and print the taper table, and the FIR conversion,
 * and describes each of them to the command line. A table command starts with a new DesignerState,
 * which LoadDesigner fills under the request's overrides, and then turns the taper table into file
 * bytes or text. Files are written through OutputFile, made first and committed with their bytes
 * afterwards. The entries tie a name, help, options and operand to a run function and to the
 * folders to lock, so an entry's Lock and its run function must agree on the paths.
 */
#include "cli/TaperCommands.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "application/Lifecycle.h"
#include "calc/TaperLevels.h"
#include "calc/TaperTableView.h"
#include "cli/CheckReport.h"
#include "cli/CommandTable.h"
#include "cli/ExitCodes.h"
#include "cli/FolderLocks.h"
#include "cli/OutputFiles.h"
#include "cli/SeparatorWarnings.h"
#include "cli/TaperCheck.h"
#include "cli/ToolMessages.h"
#include "cli/ToolTableSource.h"
#include "core/DesignerError.h"
#include "core/DesignerState.h"
#include "core/TableLayout.h"
#include "files/CommaText.h"
#include "files/FirConverter.h"
#include "files/TaperFiles.h"

namespace zr7 {

namespace {

// A taper file found in the folder, or why there is none to compare.
struct FoundFile {
    // Bytes counts only for Read. RunCheck lists a Missing file as stale but reports a Broken one,
    // with its Reason, as an error.
    enum class State { Read, Missing, Broken } Is = State::Read;
    std::string Bytes;
    std::string Reason;  // for a broken one
};

FoundFile ReadFoundFile(const std::string& fileName)
{
    FoundFile found;
    std::error_code error;
    const auto status = std::filesystem::status(fileName, error);
    if (!std::filesystem::exists(status)) {
        found.Is = FoundFile::State::Missing;
        return found;
    }
    // From here on an early return means a broken file; only the end of the function sets the
    // state to Read.
    found.Is = FoundFile::State::Broken;
    if (std::filesystem::is_directory(status)) {
        found.Reason = "is a folder";
        return found;
    }
    // A pipe would wait for a writer and a device such as /dev/zero would
    // never end; neither is a taper file that the module could load.
    if (!std::filesystem::is_regular_file(status)) {
        found.Reason = "is not a regular file";
        return found;
    }
    // Binary mode keeps the bytes as stored; on Windows, text mode would turn CR LF into LF and
    // shift the records after it.
    std::ifstream in(fileName, std::ios::binary);
    if (in)
        found.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        found.Reason = std::string("cannot be read: ") + std::strerror(errno);
        return found;
    }
    found.Is = FoundFile::State::Read;
    return found;
}

// The scale of a set, whose text comes from the settings file.
double SavedScale(const DesignerState& state, int set)
{
    return ForFile(kSettingsFileName, [&] { return TaperScale(state, set); });
}

// The bytes of a set's taper file, an arithmetic fault naming the file.
std::string TaperBytes(const DesignerState& state, int set, double scale, const std::string& fileName)
{
    // The save commands and RunCheck all get their bytes here, so a check compares with the same
    // calculation that a save writes.
    return ForFile(fileName, [&] { return TaperFileBytes(state.TaperTable, SetColumn(set), scale); });
}

}  // namespace

// Leaves state with the tables read and the taper levels calculated, as the run functions need
// them. The --filter override has to follow the reset, since it changes the result of that load.
void LoadDesigner(DesignerState& state, const TaperRun& run)
{
    const TaperRequest& request = run.Request;
    const std::string generatorFile = request.Generator.value_or(kDefaultLevelsFileName);
    FixLevelTableColumns(state);
    ResetToDefaults(state, GraphSteps{}, generatorFile, ToolTableSource(request.Strict));
    // Asks whether --filter was given, not for its value: "--filter off" holds false and still
    // enters. Setting the switch alone would leave the levels as the load calculated them, so they
    // are calculated again.
    if (request.Filter) {
        state.CheckBoxFilterCorr.SetChecked(*request.Filter);
        CalcTaperLevels(state);
    }
    WarnAboutOtherSeparator(state, generatorFile, run);
}

// Works in three rounds: the bytes of all files, then all the OutputFile objects, then the
// commits. A scale that does not read, even that of the last set, is thus raised before the first
// commit. Index i means the same set in names, bytes and files.
void RunSaveAll(const TaperRun& run)
{
    DesignerState state;
    LoadDesigner(state, run);
    std::vector<std::string> names;
    std::vector<std::string> bytes;
    for (int set = 0; set < kSavedSetCount; ++set) {
        const std::string name = TaperFileName(set);
        names.push_back(run.Request.OutputDir ? *run.Request.OutputDir + "/" + name : name);
        bytes.push_back(TaperBytes(state, set, SavedScale(state, set), names.back()));
    }
    std::vector<OutputFile> files;
    for (const std::string& name : names)
        files.emplace_back(name, WriteErrors::InputOutput);
    for (size_t i = 0; i < files.size(); ++i)
        files[i].Commit(bytes[i]);
}

void RunSave(const TaperRun& run)
{
    const TaperRequest& request = run.Request;
    DesignerState state;
    LoadDesigner(state, run);
    // Only one side runs: with --scale the set's saved scale is not worked out here at all.
    const double scale = request.Scale ? ScaleFromText(*request.Scale) : SavedScale(state, request.Set);
    const std::string name = request.Output.value_or(TaperFileName(request.Set));
    OutputFile file(name, WriteErrors::InputOutput);
    file.Commit(TaperBytes(state, request.Set, scale, name));
}

// A broken file does not end the loop. If taper1.dat is equal, taper2.dat missing, taper3.dat a
// folder and taper4.dat different, the report lists the second and fourth, the third goes to Err,
// and the result is kExitCheckError.
int RunCheck(const TaperRun& run)
{
    DesignerState state;
    LoadDesigner(state, run);
    CheckResult result;
    result.WireCount = TaperTableView(state.TaperTable).WireCount();
    bool broken = false;
    for (int set = 0; set < kSavedSetCount; ++set) {
        const std::string fileName = TaperFileName(set);
        // The saved scale is used, as in RunSaveAll, so a file written by "save" with another
        // --scale can show as stale although the tables have not changed.
        const std::string expected = TaperBytes(state, set, SavedScale(state, set), fileName);
        const FoundFile found = ReadFoundFile(fileName);
        if (found.Is == FoundFile::State::Broken) {
            ReportError(run.Err, run.Names, fileName, found.Reason);
            broken = true;
            continue;
        }
        StaleTaperFile stale;
        // The expected size is filled in for a missing file too; the found size, first difference
        // and trailing bytes only for a file that was read and differs.
        stale.FileName = fileName;
        stale.ExpectedSize = expected.size();
        if (found.Is == FoundFile::State::Missing) {
            stale.Missing = true;
        } else if (const auto difference = FirstTaperDifference(expected, found.Bytes, result.WireCount)) {
            stale.Size = found.Bytes.size();
            stale.FirstDifference = *difference;
            stale.TrailingBytes = TrailingBytes(found.Bytes);
            if (run.Request.Format == CheckFormat::Json)
                stale.Records = TaperDifferences(expected, found.Bytes);
        } else {
            continue;
        }
        result.Stale.push_back(std::move(stale));
    }
    run.Out << (run.Request.Format == CheckFormat::Json ? CheckReportJson(result) : CheckReportText(result));
    // An error outranks stale files, because the comparison is then incomplete; the report is
    // printed either way.
    if (broken)
        return kExitCheckError;
    return result.Stale.empty() ? kExitSuccess : kExitStale;
}

void RunShow(const TaperRun& run)
{
    DesignerState state;
    LoadDesigner(state, run);
    const TaperTableView taper(state.TaperTable);
    run.Out << CommaText(taper.Table().RowTexts(kHeaderRow)) << "\n";
    // The bound is inclusive: the table row numbered WireCount() still holds a wire. The header
    // row has been printed on its own.
    for (int row = kFirstDataRow; row <= taper.WireCount(); ++row)
        run.Out << CommaText(taper.WireInRow(row).Texts()) << "\n";
}

// INPUT is read and converted in full before the OutputFile is made, so an input that does not
// read is raised before any output is begun.
void RunFir(const TaperRun& run)
{
    const std::string& input = run.Request.Input;
    const std::vector<FirCoefficient> coefficients = ForFile(input, [&] {
        // This false stands where LoadDesigner passes --strict; those checks are for the three
        // tables, and INPUT is none of them.
        return ReadFirCoefficientBytes(ToolTableSource(false)(input));
    });
    OutputFile file(run.Request.Output.value_or(kFirFileName), WriteErrors::InputOutput);
    file.Commit(FirFileBytes(coefficients));
}

// ---- Entries ---------------------------------------------------------------

namespace {

CheckFormat CheckFormatOf(const std::string& value)
{
    return ChoiceOf<CheckFormat>("--format", value, {{"text", CheckFormat::Text}, {"json", CheckFormat::Json}});
}

// The text is stored as typed and becomes a number only in RunSave, so a scale that does not read
// passes ReadTaperRequest and is raised there.
const OptionInfo kScaleOption{"--scale", "", "S",
                              "save: the scale to write with (default: the set's\n"
                              "scale field in ZR75_tapering.ini; 1.0 for test)",
                              [](const std::string& value, TaperRequest& request) { request.Scale = value; }};

const OptionInfo kOutputDirOption{"--output-dir", "", "DIR",
                                  "save-all: write the four files into the folder DIR\n"
                                  "instead of the working folder; the tables are still\n"
                                  "read there",
                                  [](const std::string& value, TaperRequest& request) { request.OutputDir = value; }};

const OptionInfo kCheckFormatOption{"--format", "", "text|json",
                                    "check: text (default), one line per stale file with\n"
                                    "its first differing record; json, every stale file\n"
                                    "with its size and all differing records",
                                    [](const std::string& value, TaperRequest& request) {
                                        request.Format = CheckFormatOf(value);
                                    }};

}  // namespace

// The entry is made on the first call and lives until the program ends, so a TaperRequest can hold
// a pointer to it. The other entries work the same way.
const CommandInfo& SaveAllCommand()
{
    static const CommandInfo command{
        .Name = "save-all",
        .Synopsis = "save-all",
        .Summary = "write taper1.dat to taper4.dat as \"Save All\" does",
        .Description = "Writes taper1.dat to taper4.dat, the sets 1955, 1961, 1972 and Recap, as\n"
                       "\"Save All\" does, with the scales and the filter switch of\n"
                       "ZR75_tapering.ini. All four scales are read before any file is written,\n"
                       "and each file is replaced as a whole.",
        .Options = TableOptions({&kOutputDirOption}),
        .Lock =
            [](const TaperRequest& request, const std::string& here, FolderLocks& locks) {
                // The flag is true for a folder that is written. Without --output-dir that is the
                // working folder; with it, the working folder is added with false, as its tables
                // are still read, and DIR with true.
                locks.Add(here, !request.OutputDir);
                if (request.OutputDir)
                    locks.Add(*request.OutputDir, true);
            },
        .Run = Succeeds<RunSaveAll>,
    };
    return command;
}

const CommandInfo& SaveCommand()
{
    static const CommandInfo command{
        .Name = "save",
        .Synopsis = "save SET",
        .Summary = "write one set: 1955, 1961, 1972, recap or test\n"
                   "(to taper1.dat to taper4.dat or taperX.dat unless -o)",
        .Description = "Writes one set, 1955, 1961, 1972, recap or test, to the name the designer\n"
                       "proposes (taper1.dat to taper4.dat, taperX.dat) or to FILE.",
        .Options = TableOptions({&kScaleOption, &kOutputOption}),
        .Operand = OperandInfo{"needs a SET",
                               [](const std::string& operand, TaperRequest& request) {
                                   request.Set = SetIndexOf(operand);
                               }},
        .Lock =
            [](const TaperRequest& request, const std::string& here, FolderLocks& locks) {
                // The fallback name has to be the one RunSave uses, or the folder locked could
                // differ from the folder written.
                LockWorkingFolderAndOutput(here, request.Output.value_or(TaperFileName(request.Set)), locks);
            },
        .Run = Succeeds<RunSave>,
    };
    return command;
}

// RunCheck stands as Run without the Succeeds wrapper because it returns an exit code of its own,
// which tells stale files from success.
const CommandInfo& CheckCommand()
{
    static const CommandInfo command{
        .Name = "check",
        .Synopsis = "check",
        .Summary = "compare taper1.dat to taper4.dat with the tables;\n"
                   "prints each stale file and its first differing record",
        .Description = "Recalculates taper1.dat to taper4.dat and compares them with the files in\n"
                       "the folder. Prints each stale or missing file with its first differing\n"
                       "record, such as \"taper2.dat: wire 130: expected 255, found 87\". Exit\n"
                       "status 1 when a file is stale or missing, 3 for a data or file error.",
        .Options = TableOptions({&kCheckFormatOption}),
        .Lock = LockWorkingFolder,
        .Run = RunCheck,
        // A stale file (1) is told from a file or data error.
        .DataErrorExit = kExitCheckError,
    };
    return command;
}

// TableOptions gets an empty list because show has no option of its own, and RunShow writes only
// to run.Out.
const CommandInfo& ShowCommand()
{
    static const CommandInfo command{
        .Name = "show",
        .Synopsis = "show",
        .Summary = "print the taper table as CSV: wire, TG, divisor and\n"
                   "the levels of the five sets, one line per wire",
        .Description = "Prints the taper table as CSV: wire, TG, divisor and the levels of the\n"
                       "five sets, one line per wire, the header first.",
        .Options = TableOptions({}),
        .Lock = LockWorkingFolder,
        .Run = Succeeds<RunShow>,
    };
    return command;
}

// The options are listed directly instead of through TableOptions, because RunFir never calls
// LoadDesigner and has no use for its overrides.
const CommandInfo& FirCommand()
{
    static const CommandInfo command{
        .Name = "fir",
        .Synopsis = "fir INPUT",
        .Summary = "convert FIR coefficients, a COE file or a text of\n"
                   "one integer per line, to fir_coeff.dat (or -o FILE)",
        .Description = "Converts FIR coefficients, a COE file or a text of one integer per line,\n"
                       "to fir_coeff.dat (or FILE) as \"FIR to DAT\" on the Tools page does: one\n"
                       "4-byte record per coefficient holding its low 16 bits.",
        .Options = {&kDecimalPointOption, &kOutputOption},
        .Operand = OperandInfo{"needs an INPUT file",
                               [](const std::string& operand, TaperRequest& request) { request.Input = operand; }},
        // It reads no table; only the folder it writes into is locked.
        .Lock =
            [](const TaperRequest& request, const std::string&, FolderLocks& locks) {
                // The default name matches the one in RunFir; the folder of INPUT is not added.
                locks.Add(FolderOfReplacedFile(request.Output.value_or(kFirFileName)), true);
            },
        .Run = Succeeds<RunFir>,
    };
    return command;
}

}  // namespace zr7
