#pragma once

#include <string>
#include <string_view>

#include "files/TextFile.h"

namespace zr7 {

class CellTable;

// Fills a table from a comma-separated file: one row per line, the fields in
// the columns from 0 on; a column without a field keeps its text. Then the
// current cell goes to (1, 1) and the table gets one fixed row and column.
// A file that cannot be read fails with "Datei %s kann nicht geöffnet werden. %s",
// one of fewer than two lines with "Gitterindex außerhalb des zulässigen Bereichs".
// The bytes come from the source; an error names the file.
void LoadGridFromCsv(CellTable& table, const std::string& fileName,
                     const TextFileSource& source = ReadTextFileBytes);

// The same from the bytes of the file, without touching the disk (the table's
// RowCount is set from the lines alone).
void LoadGridFromBytes(CellTable& table, std::string_view fileBytes);

// Writes the rows 0 to RowCount - 1 of a table, each cell as a double quote,
// its text (with a double quote inside doubled), a double quote and a comma,
// every line ending in CR LF. The file is replaced as a whole; a failure
// raises the input/output error for its cause and leaves the old file.
void SaveGridToCsv(const CellTable& table, const std::string& fileName);

// The bytes SaveGridToCsv writes for a table.
std::string GridCsvBytes(const CellTable& table);

}  // namespace zr7
