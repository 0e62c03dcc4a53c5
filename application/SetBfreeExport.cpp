#include "application/SetBfreeExport.h"

#include <filesystem>
#include <system_error>

#include "application/Lifecycle.h"
#include "calc/TaperTableView.h"
#include "core/DesignerState.h"
#include "files/LevelTableFiles.h"
#include "files/SetBfreeConfig.h"

namespace zr7 {

namespace {

constexpr const char* kManualsOption = "manuals";

std::string WorkingFolder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? "(unknown)" : folder.string();
}

SetBfreeManuals ManualsOf(const std::string& value)
{
    if (value == "upper")
        return SetBfreeManuals::Upper;
    return value == "lower" ? SetBfreeManuals::Lower : SetBfreeManuals::Both;
}

ExportedFile MakeSetBfreeFile(const ExportJob& job)
{
    SetBfreeSource source;
    source.Program = job.Program;
    source.SetName = ExportSetName(job.Set);
    source.Folder = WorkingFolder();
    source.FileNames = {job.State.LoadedFileField.Text(), kWiringFileName, kSettingsFileName};
    source.FileName = job.FileName.empty() ? "" : std::filesystem::path(job.FileName).filename().string();
    const SetBfreeManuals manuals = ManualsOf(SetBfreeFormat().Value(job.Settings, kManualsOption));
    const SetBfreeConfig config =
        MakeSetBfreeConfig(SetBfreeEntries(TaperTableView(job.State.TaperTable), job.Set, manuals), source);
    return {config.Text, SetBfreeRefusalNote(config)};
}

}  // namespace

const ExportFormat& SetBfreeFormat()
{
    static const ExportFormat format{
        .Name = "setbfree",
        .FileNamePattern = "setBfree-SET.cfg",
        .DialogTitle = "Export for setBfree",
        .DialogFilter = "setBfree configuration|*.cfg|All files (*.*)|*.*",
        .DefaultExt = "*.cfg",
        .Exported = "exported for setBfree",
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
        .Options = {{
            .Name = kManualsOption,
            .Label = "Manuals",
            .ValueName = "M",
            .Help = "export-setbfree: upper, lower or both (default); the\n"
                    "pedal is always written",
            .Choices = {"upper", "lower", "both"},
            .Default = "both",
        }},
        .Errors = WriteErrors::Create,
        .Make = MakeSetBfreeFile,
    };
    return format;
}

}  // namespace zr7
