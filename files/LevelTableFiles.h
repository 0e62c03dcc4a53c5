#pragma once

#include <string>
#include <string_view>

namespace zr7 {

class CellTable;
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

// Fill a level table from the bytes of its file, without touching the disk:
// the text is decoded and split, RowCount becomes the number of lines (at
// least 1), each row gets its line's fields ("0" where a line has none),
// then the table gets one fixed row and its fixed header texts. The taper
// table's column 0 holds each row's wire number and its column 4 is
// cleared. A text of fewer than two lines fails with "Die Anzahl fester
// Zeilen muss kleiner sein als die Zeilenanzahl" once the rows are filled.
void FillGeneratorTable(CellTable& generators, std::string_view fileBytes);
void FillTaperTable(CellTable& taper, std::string_view fileBytes);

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
