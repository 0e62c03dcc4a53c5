/*
 * Turns comma-separated text into the two level tables, and the generator table back into the
 * bytes of a file. On the way in, TextLines splits the text and FillRow spreads one line's fields
 * over one row; on the way out, CommaText joins a row and ReplaceFile stores the result. Both fill
 * functions keep the same order: row count, cells, fixed row, headers. The header texts go in last
 * so that they replace whatever the file's own first line left in that row.
 */
#include "files/LevelTableFiles.h"

#include <array>
#include <charconv>
#include <vector>

#include "core/CellTable.h"
#include "core/DesignerError.h"
#include "core/TableLayout.h"
#include "files/CommaText.h"
#include "files/FileWriter.h"
#include "files/TextFile.h"

namespace zr7 {

namespace {

constexpr std::array<const char*, kGeneratorColumns> kGeneratorHeaders = {"TG#", "Ref B3", "FiltC", "1955",
                                                         "1961", "1972", "Recap", "Test"};
constexpr std::array<const char*, kSetCount> kSetHeaders = {"1955", "1961", "1972", "Recap", "Test"};

// Writes the fields of a line into the columns of a row; columns without a
// field get "0". The list of fields is the caller's, reused row after row.
void FillRow(CellTable& table, int row, std::string_view line, std::vector<std::string>& fields)
{
    SplitFields(line, fields);
    // The loop runs over the table's columns, not the fields, so surplus fields are dropped. With
    // 8 columns and two fields, columns 2 to 7 get "0".
    for (int c = 0; c < table.ColCount(); ++c) {
        const auto index = static_cast<size_t>(c);
        table.SetCell(c, row, index < fields.size() ? std::string_view(fields[index]) : std::string_view("0"));
    }
}

std::string WireNumberText(int wire)
{
    // Sixteen characters hold any 32-bit int, which needs 11 at most with its sign, so the
    // conversion has room for every value. to_chars writes no terminating zero, hence the string
    // made from the range.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, wire).ptr;
    return std::string(digits, end);
}

}  // namespace

void FillGeneratorTable(CellTable& generators, std::string_view fileBytes)
{
    const TextLines lines(fileBytes);
    generators.SetRowCount(static_cast<int>(lines.Count()));
    std::vector<std::string> fields;
    for (size_t r = 0; r < lines.Count(); ++r)
        FillRow(generators, static_cast<int>(r), lines[r], fields);
    // Fails when the text had fewer than two lines; the filled cells then stay and the headers
    // below are not set.
    generators.SetFixedRows(1);
    for (int c = 0; c < static_cast<int>(kGeneratorHeaders.size()); ++c)
        generators.SetCell(c, kHeaderRow, kGeneratorHeaders[static_cast<size_t>(c)]);
}

void FillTaperTable(CellTable& taper, std::string_view fileBytes)
{
    const TextLines lines(fileBytes);
    taper.SetRowCount(static_cast<int>(lines.Count()));
    std::vector<std::string> fields;
    std::string line;
    for (size_t r = 0; r < lines.Count(); ++r) {
        const int row = static_cast<int>(r);
        // The wire number becomes column 0; the line's own fields follow it.
        line = WireNumberText(WireOfRow(row));
        // The prefix moves the file's fields one column to the right: its field 0 lands in column
        // 1.
        line += ',';
        line += lines[r];
        FillRow(taper, row, line, fields);
        // The "1961" level column starts empty; the calculation fills it.
        taper.SetCell(SetColumn(kSet1961), row, "");
    }
    taper.SetFixedRows(1);
    taper.SetCell(kWireColumn, kHeaderRow, "Wire");
    // The loop above also cleared the "1961" cell of the header row, so these texts must come
    // after it.
    for (int s = 0; s < static_cast<int>(kSetHeaders.size()); ++s)
        taper.SetCell(SetColumn(s), kHeaderRow, kSetHeaders[static_cast<size_t>(s)]);
}

void ReadLevelTables(CellTable& generators, CellTable& taper, const std::string& fileName,
                     const TextFileSource& source)
{
    // Each table is cut to one row before its file is read, so a source that throws leaves no rows
    // of an earlier file. A failure here also leaves the taper table untouched.
    generators.SetRowCount(1);
    ForFile(fileName, [&] { FillGeneratorTable(generators, source(fileName)); });
    taper.SetRowCount(1);
    ForFile(kWiringFileName, [&] { FillTaperTable(taper, source(kWiringFileName)); });
}

std::string GeneratorLevelsFileBytes(const CellTable& generators)
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(generators.RowCount()));
    // Starts at row 0, so the header row is written as the first line, where reading expects it.
    for (int r = 0; r < generators.RowCount(); ++r)
        lines.push_back(CommaText(generators.RowTexts(r)));
    return EncodeTextLines(lines);
}

void WriteGeneratorLevelsFile(const CellTable& generators, const std::string& fileName)
{
    // The bytes are an argument, so they are complete before ReplaceFile begins to touch the
    // target.
    ForFile(fileName, [&] { ReplaceFile(fileName, GeneratorLevelsFileBytes(generators), WriteErrors::Create); });
}

}  // namespace zr7
