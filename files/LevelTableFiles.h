#pragma once

#include <string>
#include <string_view>

#include "files/TextFile.h"

namespace zr7 {

class CellTable;

// The wiring file, always read from the working directory.
inline constexpr const char* kWiringFileName = "WiringData.csv";

// Fills the generator table from a generator-levels file and the taper table
// from "WiringData.csv", in that order. A file that cannot be read fails with
// "Datei %s kann nicht geöffnet werden. %s", one of fewer than two lines with
// "Die Anzahl fester Zeilen muss kleiner sein als die Zeilenanzahl"; what was
// loaded before the failure stays. The files' bytes come from the source;
// an error names the file it arose with.
void ReadLevelTables(CellTable& generators, CellTable& taper, const std::string& fileName,
                     const TextFileSource& source = ReadTextFileBytes);

// Fill a level table from the bytes of its file, without touching the disk:
// the text is decoded and split, RowCount becomes the number of lines (at
// least 1), each row gets its line's fields ("0" where a line has none),
// then the table gets one fixed row and its fixed header texts. The taper
// table's column 0 holds each row's wire number and its column 4 is
// cleared. A text of fewer than two lines fails with "Die Anzahl fester
// Zeilen muss kleiner sein als die Zeilenanzahl" once the rows are filled.
void FillGeneratorTable(CellTable& generators, std::string_view fileBytes);
void FillTaperTable(CellTable& taper, std::string_view fileBytes);

// Writes the generator table as comma text, one line per row. A file that
// cannot be written fails with "Datei "%s" kann nicht erstellt werden. %s" and
// is left as it was.
void WriteGeneratorLevelsFile(const CellTable& generators, const std::string& fileName);
// The bytes that WriteGeneratorLevelsFile writes.
std::string GeneratorLevelsFileBytes(const CellTable& generators);

}  // namespace zr7
