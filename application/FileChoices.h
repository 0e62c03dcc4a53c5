#pragma once

#include <string>

#include "files/TextFile.h"

namespace zr7 {

class FileDialog;
struct DesignerState;

// The flows that ask the user for a file name and then read or write it; the
// file layer below them only takes paths.

// Loads a generator-levels file and "WiringData.csv" into the designer's
// tables; LoadedFileField shows the file name as given, even when the read
// then fails. Neither calculates nor redraws. A file that cannot be read fails
// with "Datei %s kann nicht geöffnet werden. %s", one of fewer than two lines
// with "Die Anzahl fester Zeilen muss kleiner sein als die Zeilenanzahl"; what
// was loaded before the failure stays. The bytes come from the source.
void LoadLevelTables(DesignerState& state, const std::string& fileName,
                     const TextFileSource& source = ReadTextFileBytes);

// "Load Custom": sets up OpenDialog, shows it and loads the chosen file.
// True when a file was chosen (and loaded). The caller recalculates and
// redraws afterwards, whether or not a file was chosen, but not after an error.
bool ChooseCustomLevelsFile(DesignerState& state);

// "Save Custom": sets up SaveDialog, shows it and writes the generator table
// as comma text to the chosen file. Nothing happens when cancelled. A file that
// cannot be written fails with "Datei "%s" kann nicht erstellt werden. %s" and
// leaves an existing file as it was. True when the file was written.
bool SaveCustomLevels(DesignerState& state);

// The save button of a set (0 "1955" to 3 "Recap" with the scale of
// EditScale1 to EditScale4; 4 "Test" with scale 1.0): SaveDialog gets the
// set's title, default extension "*.dat" and proposed name; the scale is
// converted before the dialog is shown, so a text that is not a number stops
// here; after the user's choice the set's column is written.
void SaveTaperSet(DesignerState& state, int set);

// Sets up the open dialog for the FIR converter: default extension "*.coe",
// title "Open FIR coeff file (COE):", filter index 1.
void PrepareFirDialog(FileDialog& dialog);

}  // namespace zr7
