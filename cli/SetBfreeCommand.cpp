/*
 * Runs the export from loading the tables to writing the configuration, then reports entries left
 * out as comments. The text is complete before the output is opened, so an error in loading or
 * building it comes before OutputFile makes its temporary file.
 */
#include "cli/SetBfreeCommand.h"

#include "application/ProgramVersion.h"
#include "application/SetBfreeExport.h"
#include "cli/OutputFiles.h"
#include "cli/TaperCommands.h"
#include "cli/ToolMessages.h"
#include "core/DesignerState.h"
#include "files/StreamWriter.h"

namespace zr7 {

void RunExportSetBfree(const TaperRun& run)
{
    const TaperRequest& request = run.Request;
    DesignerState state;
    LoadDesigner(state, run);
    const std::string fileName = request.Output.value_or(SetBfreeFileName(request.Set));
    // A stream has no name that the header could tell how to use.
    const std::string namedInHeader = IsStreamTarget(fileName) ? "" : fileName;
    const std::string program = std::string("zr7-taper ") + ProgramVersion();
    const SetBfreeConfig config = MakeSetBfreeExport(state, request.Set, request.Manuals, program, namedInHeader);
    OutputFile file(fileName, WriteErrors::Create);
    file.Commit(config.Text);
    const std::string note = SetBfreeRefusalNote(config);
    // Goes to Err, since the configuration itself may be on its way to standard output.
    if (!note.empty())
        run.Err << kProgramName << ": " << run.Names.Of(fileName) << ": " << note << "\n";
}

}  // namespace zr7
