#pragma once

#include <string>

namespace zr7 {

struct DesignerState;

// The wiring file, always read from the working directory.
inline constexpr const char* kWiringFileName = "WiringData.csv";

// Fills the generator table from a generator-levels file and the taper table
// from "WiringData.csv"; Memo1 shows the file name as given. Neither
// calculates nor redraws. A file that cannot be read fails with
// "Datei %s kann nicht geöffnet werden. %s", one of fewer than two lines with
// "Die Anzahl fester Zeilen muss kleiner sein als die Zeilenanzahl"; what was
// loaded before the failure stays.
void LoadLevelTables(DesignerState& state, const std::string& fileName);

// "Load Custom": sets up OpenDialog1, shows it and loads the chosen file.
// True when a file was chosen (and loaded). The caller recalculates and
// redraws afterwards, whether or not a file was chosen, but not after an error.
bool ChooseCustomLevelsFile(DesignerState& state);

// "Save Custom": sets up SaveDialog1, shows it and writes the generator table
// as comma text to the chosen file. Nothing happens when cancelled. A file that
// cannot be written fails with "Datei "%s" kann nicht erstellt werden. %s" and
// leaves an existing file as it was. True when the file was written.
bool SaveCustomLevels(DesignerState& state);

}  // namespace zr7
