/*
 * Takes one command line from its arguments to an exit code. The request is read and checked
 * first, help and version are answered next, then paths are made absolute and --dir is entered;
 * only after that are the folders locked and the command run. Usage errors end in the first try
 * block, errors of the command in the second, which returns the exit code the command names for
 * them. The working directory belongs to the whole process and is not put back, so a second call
 * would start where the first one ended.
 */
#include "cli/TaperTool.h"

#include <filesystem>
#include <new>
#include <optional>

#include "application/WorkingFolder.h"
#include "calc/NumberText.h"
#include "cli/CommandTable.h"
#include "cli/FolderLocks.h"
#include "cli/StrictTables.h"
#include "cli/TaperArguments.h"
#include "cli/TaperHelp.h"
#include "cli/TaperRun.h"
#include "cli/ToolMessages.h"
#include "core/DesignerError.h"
#include "core/ErrorBox.h"
#include "files/StreamWriter.h"
#include "files/TaperFiles.h"

namespace zr7 {

namespace {

// Names on the command line are taken from the directory the tool was
// started in, also after it has moved into --dir; messages show them as
// typed. An output that is a stream ("-" above all) is written where it
// stands.
void MakeAbsolute(std::optional<std::string>& path, ShownNames& names, bool isOutput = false)
{
    // Only an output may name a stream: "-" given as generator or input is taken as a file of that
    // name.
    if (!path || path->empty() || (isOutput && IsStreamTarget(*path)))
        return;
    const std::string absolute = std::filesystem::absolute(*path).string();
    // Has to come before the assignment, while path still holds the name as typed.
    names.Add(absolute, *path);
    path = absolute;
}

void CheckOutputFolder(const std::string& folder)
{
    // With the error code status does not throw. A folder that cannot be looked up thus ends as
    // one of the usage errors below, not as a filesystem_error, which the first try block of
    // RunTaperTool does not catch.
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    if (!std::filesystem::exists(status))
        throw UsageError("The folder \"" + folder + "\" does not exist");
    if (!std::filesystem::is_directory(status))
        throw UsageError("\"" + folder + "\" is not a folder");
}

// Checks what can be checked before any file is touched and enters --dir;
// raises UsageError.
void PrepareRequest(TaperRequest& request, ShownNames& names)
{
    if (request.Scale) {
        try {
            // Converted only to see whether it reads; the request keeps the text. Turning the
            // error into a UsageError gives exit code 2 instead of the command's data error.
            ScaleFromText(*request.Scale);
        } catch (const DesignerError& error) {
            throw UsageError(ErrorBoxText(error.Message()));
        }
    }
    // Checked before the path is made absolute, so that the message shows the folder as typed.
    if (request.OutputDir)
        CheckOutputFolder(*request.OutputDir);
    // All paths are resolved before --dir is entered below; afterwards a relative name would be
    // looked for inside that folder.
    MakeAbsolute(request.Generator, names);
    MakeAbsolute(request.Output, names, true);
    MakeAbsolute(request.OutputDir, names);
    if (!request.Input.empty()) {
        std::optional<std::string> input = request.Input;
        MakeAbsolute(input, names);
        request.Input = *input;
    }
    if (request.Dir) {
        // An empty text means that the folder was entered.
        const std::string problem = EnterWorkingFolder(*request.Dir);
        if (!problem.empty())
            throw UsageError(problem);
    }
}

void ReportStrictProblems(std::ostream& err, const ShownNames& names, const StrictTableError& error)
{
    const std::string file = names.Of(error.FileName());
    for (const TableProblem& problem : error.Findings().First)
        err << kProgramName << ": " << file << ":" << problem.Line << ": " << problem.Text << "\n";
    // First may hold fewer problems than were counted: 25 counted and 20 kept leave 5 to mention.
    // The subtraction is unsigned, so Count must not be less than the number kept.
    const size_t more = error.Findings().Count - error.Findings().First.size();
    if (more > 0)
        err << kProgramName << ": " << file << ": " << more << " more such problems\n";
}

// Help or version; a failed write is an error.
int Print(std::ostream& out, std::ostream& err, const std::string& text)
{
    out << text;
    // Buffered text may fail only when it is really written, on a full disk for instance, so the
    // stream is tested after the flush.
    out.flush();
    if (!out) {
        err << kProgramName << ": cannot write to standard output\n";
        return kExitDataError;
    }
    return kExitSuccess;
}

}  // namespace

int RunTaperTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    ReadDecimalSeparatorFromLocale();
    TaperRequest request;
    ShownNames names;
    try {
        const CommandLine line = SplitCommandLine(arguments);
        // In force before any number of the command line is read.
        if (const auto point = line.Value("--decimal-point"); point && !line.Help && !line.Version)
            SetDecimalSeparator(DecimalPointOf(*point));
        request = ReadTaperRequest(line);
        if (request.Help)
            return Print(out, err, request.Command == nullptr ? TaperHelp() : CommandHelp(*request.Command));
        if (request.Version)
            return Print(out, err, VersionText());
        PrepareRequest(request, names);
    } catch (const UsageError& error) {
        err << kProgramName << ": " << error.what() << "\n"
            << "Try '" << kProgramName << " --help' for more information.\n";
        return kExitUsageError;
    }

    // A null Command is handled only in the help branch above, so ReadTaperRequest must have
    // refused a line that names no command.
    const CommandInfo& command = *request.Command;
    const int failed = command.DataErrorExit;
    const TaperRun run{request, out, err, names};
    int code = kExitSuccess;
    try {
        // The folders it reads and writes, locked for the whole run.
        FolderLocks locks;
        // The current path is already the folder of --dir here, as PrepareRequest has entered it.
        command.Lock(request, std::filesystem::current_path().string(), locks);
        locks.Acquire();
        code = command.Run(run);
    } catch (const StrictTableError& error) {
        ReportStrictProblems(err, names, error);
        return failed;
    } catch (const DesignerError& error) {
        ReportError(err, names, error.FileName(), error.Message());
        return failed;
    } catch (const std::bad_alloc&) {
        // bad_alloc is itself a std::exception, so this handler has to stand before the general
        // one to be reached.
        ReportError(err, names, "", "Zu wenig Arbeitsspeicher");
        return failed;
    } catch (const std::exception& error) {
        ReportError(err, names, "", error.what());
        return failed;
    }
    // Lost output outweighs the command's own result: a check that found stale files but could not
    // print them returns its error code, not 1.
    out.flush();
    if (!out) {
        err << kProgramName << ": cannot write to standard output\n";
        return failed;
    }
    return code;
}

}  // namespace zr7
