/*
 * Makes one command out of each export format, so that a new format needs no code here. The table
 * is built once, on first use: each format's options become command line options, which the
 * command's entry then points to. When a command runs, those options have already put their values
 * into the request's Export map, and RunExport hands that map to the format in an ExportJob
 * together with the loaded tables.
 */
#include "cli/ExportCommands.h"

#include <algorithm>
#include <deque>

#include "application/ExportFormat.h"
#include "application/ProgramVersion.h"
#include "cli/CommandTable.h"
#include "cli/OutputFiles.h"
#include "cli/TaperCommands.h"
#include "cli/ToolMessages.h"
#include "core/DesignerState.h"
#include "files/StreamWriter.h"

namespace zr7 {

namespace {

int RunExport(const TaperRun& run, const ExportFormat& format)
{
    const TaperRequest& request = run.Request;
    DesignerState state;
    LoadDesigner(state, run);
    const std::string fileName = request.Output.value_or(format.FileName(request.Set));
    // A stream has no name that the file could tell how to use it by.
    const ExportJob job{state, request.Set, request.Export, std::string(kProgramName) + " " + ProgramVersion(),
                        IsStreamTarget(fileName) ? "" : fileName};
    // The output is opened only once the format hands over its finished bytes, so a failure before
    // that leaves the target untouched.
    const ExportedFile file = WriteExport(format, job, [&](std::string_view bytes) {
        OutputFile output(fileName, format.Errors);
        output.Commit(bytes);
    });
    // The note goes to Err because the export itself may be going to standard output.
    if (!file.Note.empty())
        run.Err << kProgramName << ": " << run.Names.Of(fileName) << ": " << file.Note << "\n";
    return kExitSuccess;
}

// The lambdas keep a reference to the format, so it must outlive the returned entry.
CommandInfo ExportCommand(const ExportFormat& format, std::vector<const OptionInfo*> options)
{
    const std::string name = "export-" + format.Name;
    return {
        .Name = name,
        .Synopsis = name,
        .Summary = format.Summary,
        .Description = format.Description,
        .Options = std::move(options),
        .Lock =
            [&format](const TaperRequest& request, const std::string& here, FolderLocks& locks) {
                // Must fall back to the same file name as RunExport, or the lock would be on
                // another folder than the one written.
                LockWorkingFolderAndOutput(here, request.Output.value_or(format.FileName(request.Set)), locks);
            },
        .Run = [&format](const TaperRun& run) { return RunExport(run, format); },
    };
}

// The commands with the formats' options, which they point to.
struct ExportCommandTable {
    ExportCommandTable()
    {
        for (const ExportFormat* format : ExportFormats()) {
            std::vector<const OptionInfo*> options = TableOptions({&kSetOption});
            for (const ExportOption& option : format->Options) {
                FormatOptions.push_back(CommandLineOption(option));
                // The address is taken while more options are still to be added, which a vector
                // could invalidate by moving its elements.
                options.push_back(&FormatOptions.back());
            }
            options.push_back(&kOutputOption);
            Commands.push_back(ExportCommand(*format, std::move(options)));
        }
    }

    std::deque<OptionInfo> FormatOptions;  // keeps its elements where they are
    std::vector<CommandInfo> Commands;
};

}  // namespace

const std::vector<CommandInfo>& ExportCommands()
{
    static const ExportCommandTable table;
    return table.Commands;
}

OptionInfo CommandLineOption(const ExportOption& option)
{
    OptionInfo info{"--" + option.Name, "", option.ValueName, option.Help, nullptr};
    // Captures copies of the option and of its name with the dashes, so the reader does not depend
    // on the caller's object.
    info.Read = [option, name = info.Name](const std::string& value, TaperRequest& request) {
        if (option.IsFlag()) {
            request.Export[option.Name] = kExportFlagOn;
            return;
        }
        const std::vector<std::string>& choices = option.Choices;
        if (std::find(choices.begin(), choices.end(), value) == choices.end()) {
            // A value outside the choices passes only if OtherValue exists and returns an empty
            // text; a text it does return becomes the error.
            if (!option.OtherValue)
                throw NotOneOf(name, value, choices);
            if (const std::string problem = option.OtherValue(value); !problem.empty())
                throw UsageError(problem);
        }
        request.Export[option.Name] = value;
    };
    return info;
}

}  // namespace zr7
