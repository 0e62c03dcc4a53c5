/*
 * Puts the file dialogs in front of the reading and writing of level tables and taper files. The
 * open, save and taper flows fill in a dialog held by the designer's state, run it, and hand the
 * chosen path to the file layer only when Execute returns true. Both save flows share SaveDialog,
 * so each sets the title, extension and proposed name again before showing it. The FIR dialog is
 * only prepared here; showing it is left to the caller.
 */
#include "application/FileChoices.h"

#include <array>

#include "core/DesignerState.h"
#include "core/FileDialog.h"
#include "core/TableLayout.h"
#include "files/LevelTableFiles.h"
#include "files/TaperFiles.h"

namespace zr7 {

namespace {

// The save dialog's title per set. The second one says "1963" where the set's
// column and button say "1961"; the title is the window's own and kept as is.
constexpr std::array<const char*, kSetCount> kTaperSaveTitles = {
    "Save 1955 TaperLevels data file (DAT):", "Save 1963 TaperLevels data file (DAT):",
    "Save 1972 TaperLevels data file (DAT):", "Save Recap TaperLevels data file (DAT):",
    "Save Test TaperLevels data file (DAT):"};

}  // namespace

void LoadLevelTables(DesignerState& state, const std::string& fileName, const TextFileSource& source)
{
    // MakeSetBfreeExport later reads this text back as the name of the levels file, so it has to
    // follow each load.
    state.LoadedFileField.SetText(fileName);
    ReadLevelTables(state.GeneratorTable, state.TaperTable, fileName, source);
}

bool ChooseCustomLevelsFile(DesignerState& state)
{
    FileDialog& dialog = state.OpenDialog;
    dialog.DefaultExt = "*.csv";
    dialog.Title = "Open GeneratorLevels file (CSV):";
    dialog.FilterIndex = 0;
    if (!dialog.Execute())
        return false;
    // The load returns no status: false from this function means only that the dialog was
    // cancelled.
    LoadLevelTables(state, dialog.FileName);
    return true;
}

bool SaveCustomLevels(DesignerState& state)
{
    FileDialog& dialog = state.SaveDialog;
    dialog.DefaultExt = "*.csv";
    dialog.Title = "Save GeneratorLevels file (CSV)";
    dialog.FileName = "GeneratorLevels_0.csv";
    dialog.FilterIndex = 2;
    if (!dialog.Execute())
        return false;
    WriteGeneratorLevelsFile(state.GeneratorTable, dialog.FileName);
    return true;
}

void SaveTaperSet(DesignerState& state, int set)
{
    // Checked before the set indexes the title array, whose operator[] does not check: -1 would
    // turn into a huge index, but returns here without a dialog.
    if (set < 0 || set >= kSetCount)
        return;
    FileDialog& dialog = state.SaveDialog;
    dialog.Title = kTaperSaveTitles[static_cast<size_t>(set)];
    dialog.DefaultExt = "*.dat";
    dialog.FileName = TaperFileName(set);
    const double scale = TaperScale(state, set);
    if (!dialog.Execute())
        return;
    WriteTaperFile(state.TaperTable, dialog.FileName, SetColumn(set), scale);
}

void PrepareFirDialog(FileDialog& dialog)
{
    dialog.DefaultExt = "*.coe";
    dialog.Title = "Open FIR coeff file (COE):";
    dialog.FilterIndex = 1;
}

}  // namespace zr7
