/*
 * Writes one set's taper as a setBfree configuration, in a straight line: the tables are loaded
 * into a local state, the whole text is built from them in memory, and only then is the output
 * made and committed. The command entry ties this run to the options that fill the request and to
 * the lock taken for the output. Run and lock each work out the output name from the request by
 * the same rule, so a change to one must be made to the other.
 */
#include "cli/SetBfreeCommand.h"

#include "application/ProgramVersion.h"
#include "application/SetBfreeExport.h"
#include "cli/CommandTable.h"
#include "cli/OutputFiles.h"
#include "cli/TaperCommands.h"
#include "cli/ToolMessages.h"
#include "core/DesignerState.h"
#include "files/StreamWriter.h"

namespace zr7 {

namespace {

SetBfreeManuals ManualsOf(const std::string& value)
{
    return ChoiceOf<SetBfreeManuals>(
        "--manuals", value,
        {{"upper", SetBfreeManuals::Upper}, {"lower", SetBfreeManuals::Lower}, {"both", SetBfreeManuals::Both}});
}

// The callback only stores the choice in the request; RunExportSetBfree reads it from there.
// Without the option the request's own default stands.
const OptionInfo kManualsOption{"--manuals", "", "M",
                                "export-setbfree: upper, lower or both (default); the\n"
                                "pedal is always written",
                                [](const std::string& value, TaperRequest& request) {
                                    request.Manuals = ManualsOf(value);
                                }};

}  // namespace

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
    // Made only once the text is complete, so a failed load or export leaves no temporary file and
    // does not touch an existing one.
    OutputFile file(fileName, WriteErrors::Create);
    file.Commit(config.Text);
    // Follows Commit, so the note is given only for output that was written. It goes to Err
    // because with -o - standard output carries the configuration itself.
    const std::string note = SetBfreeRefusalNote(config);
    if (!note.empty())
        run.Err << kProgramName << ": " << run.Names.Of(fileName) << ": " << note << "\n";
}

const CommandInfo& ExportSetBfreeCommand()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const CommandInfo command{
        .Name = "export-setbfree",
        .Synopsis = "export-setbfree",
        .Summary = "write a set's taper as a configuration file of\n"
                   "setBfree, the tonewheel organ (setBfree-SET.cfg\n"
                   "unless -o)",
        .Description = "Writes a set's taper as osc.taper.k<key>.b<bus>.t<wheel>=<gain> lines for\n"
                       "setBfree, the free tonewheel organ: drawbar d (0 is 16') at key k is\n"
                       "setBfree's key k on bus d on the upper manual and key 64 + k on bus 9 + d\n"
                       "on the lower manual; the pedal drawbar at key k (0 to 31) is key 128 + k on\n"
                       "bus 18. The wheel is the wire's TG, the gain its taper level / 255 with six\n"
                       "decimals and a full stop. A wire without a TG has no line. setBfree plays a\n"
                       "key of the file only through its lines. setBfree 0.8.11 refuses key 0 and\n"
                       "bus 0: those entries become comments, so key 0 keeps setBfree's own taper\n"
                       "and the upper 16' is silent on keys 1 to 60 (use --manuals lower to keep\n"
                       "setBfree's upper manual as it is). Use the file with setBfree -c FILE, or\n"
                       "config.read=FILE in another .cfg file.",
        .Options = TableOptions({&kSetOption, &kManualsOption, &kOutputOption}),
        .Lock =
            [](const TaperRequest& request, const std::string& here, FolderLocks& locks) {
                // Without -o the file is still written, under the name made from the set, so the
                // lock needs that same fallback.
                LockWorkingFolderAndOutput(here, request.Output.value_or(SetBfreeFileName(request.Set)), locks);
            },
        .Run = Succeeds<RunExportSetBfree>,
    };
    return command;
}

}  // namespace zr7
