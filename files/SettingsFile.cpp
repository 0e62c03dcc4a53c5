/*
 * Moves a grid between a table and comma-separated text. Loading decodes the bytes into lines,
 * sizes the table from them and splits each line into cells; saving builds the whole text in
 * memory and passes it to the file writer. The byte functions do the conversion, and the file
 * functions add the disk access and the file's name in errors.
 */
#include "files/SettingsFile.h"

#include <vector>

#include "core/CellTable.h"
#include "core/DesignerError.h"
#include "files/AnsiCodePage.h"
#include "files/CommaText.h"
#include "files/FileWriter.h"
#include "files/TextFile.h"

namespace zr7 {

void LoadGridFromCsv(CellTable& table, const std::string& fileName, const TextFileSource& source)
{
    // Done before the source is called, so a failed read does not leave the former row count
    // standing.
    table.SetRowCount(0);
    ForFile(fileName, [&] { LoadGridFromBytes(table, source(fileName)); });
}

void LoadGridFromBytes(CellTable& table, std::string_view fileBytes)
{
    const TextLines lines(fileBytes);
    table.SetRowCount(static_cast<int>(lines.Count()));
    for (size_t r = 0; r < lines.Count(); ++r) {
        const std::vector<std::string> fields = SplitFields(lines[r]);
        for (int c = 0; c < table.ColCount(); ++c) {
            const auto index = static_cast<size_t>(c);
            if (index < fields.size())
                table.SetCell(c, static_cast<int>(r), fields[index]);
        }
    }
    table.SetRow(1);
    table.SetCol(1);
    table.SetFixedRows(1);
    table.SetFixedCols(1);
}

void SaveGridToCsv(const CellTable& table, const std::string& fileName)
{
    ForFile(fileName, [&] { ReplaceFileWith(fileName, WriteErrors::InputOutput, [&] { return GridCsvBytes(table); }); });
}

std::string GridCsvBytes(const CellTable& table)
{
    std::string line;
    std::string bytes;
    for (int r = 0; r < table.RowCount(); ++r) {
        line.clear();
        for (int c = 0; c < table.ColCount(); ++c) {
            // The last cell gets a comma too: the cells a and b"c give "a","b""c", and the line
            // end.
            line += QuotedText(table.Cell(c, r));
            line += ',';
        }
        line += "\r\n";
        bytes += Utf8ToAnsi(line);
    }
    return bytes;
}

}  // namespace zr7
