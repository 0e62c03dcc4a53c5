/*
 * Turns one set of the taper table into a setBfree configuration and writes it to a file.
 * MakeSetBfreeExport gathers the header's facts and builds the text, ExportForSetBfree adds the
 * writing, and the window's flow puts ExportDialog before it and a status note after it. The
 * levels are taken from the table as they stand; nothing is recalculated here.
 */
#include "application/SetBfreeExport.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "application/Lifecycle.h"
#include "application/ProgramVersion.h"
#include "calc/TaperTableView.h"
#include "core/DesignerState.h"
#include "core/FileDialog.h"
#include "core/TableLayout.h"
#include "files/LevelTableFiles.h"

namespace zr7 {

namespace {

constexpr std::array<const char*, kSetCount> kSetNames = {"1955", "1961", "1972", "Recap", "Test"};
constexpr std::array<const char*, kSetCount> kFileNames = {"setBfree-1955.cfg", "setBfree-1961.cfg",
                                                           "setBfree-1972.cfg", "setBfree-recap.cfg",
                                                           "setBfree-test.cfg"};

std::string WorkingFolder()
{
    // The error code form does not throw on a filesystem error, so a working folder that can't be
    // determined costs the header its name but not the export.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? "(unknown)" : folder.string();
}

}  // namespace

std::string SetBfreeSetName(int set)
{
    // at() throws std::out_of_range for a set without a name; a negative set becomes a huge index
    // in the cast and is caught the same way.
    return kSetNames.at(static_cast<size_t>(set));
}

std::string SetBfreeFileName(int set)
{
    return kFileNames.at(static_cast<size_t>(set));
}

SetBfreeConfig MakeSetBfreeExport(const DesignerState& state, int set, SetBfreeManuals manuals,
                                  const std::string& program, const std::string& fileName)
{
    SetBfreeSource source;
    source.Program = program;
    source.SetName = SetBfreeSetName(set);
    source.Folder = WorkingFolder();
    source.FileNames = {state.LoadedFileField.Text(), kWiringFileName, kSettingsFileName};
    // The header gets the last path component only: "out/setBfree-1955.cfg" becomes
    // "setBfree-1955.cfg".
    source.FileName = fileName.empty() ? "" : std::filesystem::path(fileName).filename().string();
    return MakeSetBfreeConfig(SetBfreeEntries(TaperTableView(state.TaperTable), set, manuals), source);
}

SetBfreeConfig ExportForSetBfree(const DesignerState& state, int set, SetBfreeManuals manuals,
                                 const std::string& program, const std::string& fileName)
{
    // The whole text is made before the file is touched, so a set out of range throws before any
    // writing.
    const SetBfreeConfig config = MakeSetBfreeExport(state, set, manuals, program, fileName);
    WriteSetBfreeConfig(fileName, config.Text);
    return config;
}

std::string DesignerProgramName()
{
    return std::string("ZR7 Tapering Designer ") + ProgramVersion();
}

std::optional<std::string> ExportWindowSetForSetBfree(DesignerState& state)
{
    // A selection outside the sets falls back to kSet1955, which keeps the at() lookups below from
    // throwing.
    const int set = state.SelectedSet >= 0 && state.SelectedSet < kSetCount ? state.SelectedSet : kSet1955;
    FileDialog& dialog = state.ExportDialog;
    dialog.Title = "Export for setBfree";
    dialog.DefaultExt = "*.cfg";
    dialog.FileName = SetBfreeFileName(set);
    if (!dialog.Execute())
        return std::nullopt;
    const SetBfreeConfig config =
        ExportForSetBfree(state, set, SetBfreeManuals::Both, DesignerProgramName(), dialog.FileName);
    std::string note = "Set " + SetBfreeSetName(set) + " exported for setBfree to " +
                       std::filesystem::path(dialog.FileName).filename().string();
    const std::string refused = SetBfreeRefusalNote(config);
    // The refusal part is joined with "; " only when there is one, so a full export gives the
    // plain note.
    return refused.empty() ? note : note + "; " + refused;
}

}  // namespace zr7
