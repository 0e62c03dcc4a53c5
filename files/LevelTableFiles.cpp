#include "files/LevelTableFiles.h"

#include <array>
#include <charconv>
#include <vector>

#include "core/DesignerState.h"
#include "files/CommaText.h"
#include "files/FileWriter.h"
#include "files/TextFile.h"

namespace zr7 {

namespace {

constexpr std::array<const char*, 8> kGeneratorHeaders = {"TG#", "Ref B3", "FiltC", "1955",
                                                         "1961", "1972", "Recap", "Test"};
constexpr std::array<const char*, 5> kSetHeaders = {"1955", "1961", "1972", "Recap", "Test"};

// Writes the fields of a line into the columns of a row; columns without a
// field get "0". The list of fields is the caller's, reused row after row.
void FillRow(CellTable& table, int row, std::string_view line, std::vector<std::string>& fields)
{
    SplitFields(line, fields);
    for (int c = 0; c < table.ColCount(); ++c) {
        const auto index = static_cast<size_t>(c);
        table.SetCell(c, row, index < fields.size() ? std::string_view(fields[index]) : std::string_view("0"));
    }
}

std::string WireNumberText(int wire)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, wire).ptr;
    return std::string(digits, end);
}

}  // namespace

void FillGeneratorTable(CellTable& generators, std::string_view fileBytes)
{
    const std::vector<std::string> lines = DecodeTextLines(fileBytes);
    generators.SetRowCount(static_cast<int>(lines.size()));
    std::vector<std::string> fields;
    for (size_t r = 0; r < lines.size(); ++r)
        FillRow(generators, static_cast<int>(r), lines[r], fields);
    generators.SetFixedRows(1);
    for (int c = 0; c < static_cast<int>(kGeneratorHeaders.size()); ++c)
        generators.SetCell(c, 0, kGeneratorHeaders[static_cast<size_t>(c)]);
}

void FillTaperTable(CellTable& taper, std::string_view fileBytes)
{
    const std::vector<std::string> lines = DecodeTextLines(fileBytes);
    taper.SetRowCount(static_cast<int>(lines.size()));
    std::vector<std::string> fields;
    std::string line;
    for (size_t r = 0; r < lines.size(); ++r) {
        const int row = static_cast<int>(r);
        // The wire number becomes column 0; the line's own fields follow it.
        line = WireNumberText(row - 1);
        line += ',';
        line += lines[r];
        FillRow(taper, row, line, fields);
        taper.SetCell(4, row, "");
    }
    taper.SetFixedRows(1);
    taper.SetCell(0, 0, "Wire");
    for (int s = 0; s < static_cast<int>(kSetHeaders.size()); ++s)
        taper.SetCell(SetColumn(s), 0, kSetHeaders[static_cast<size_t>(s)]);
}

void LoadLevelTables(DesignerState& state, const std::string& fileName)
{
    state.Memo1.SetText(fileName);
    state.GeneratorTable.SetRowCount(1);
    FillGeneratorTable(state.GeneratorTable, ReadTextFileBytes(fileName));
    state.TaperTable.SetRowCount(1);
    FillTaperTable(state.TaperTable, ReadTextFileBytes(kWiringFileName));
}

bool ChooseCustomLevelsFile(DesignerState& state)
{
    FileDialog& dialog = state.OpenDialog1;
    dialog.DefaultExt = "*.csv";
    dialog.Title = "Open GeneratorLevels file (CSV):";
    dialog.FilterIndex = 0;
    if (!dialog.Execute())
        return false;
    LoadLevelTables(state, dialog.FileName);
    return true;
}

bool SaveCustomLevels(DesignerState& state)
{
    FileDialog& dialog = state.SaveDialog1;
    dialog.DefaultExt = "*.csv";
    dialog.Title = "Save GeneratorLevels file (CSV)";
    dialog.FileName = "GeneratorLevels_0.csv";
    dialog.FilterIndex = 2;
    if (!dialog.Execute())
        return false;

    const CellTable& generators = state.GeneratorTable;
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(generators.RowCount()));
    for (int r = 0; r < generators.RowCount(); ++r)
        lines.push_back(CommaText(generators.Rows(r)));
    ReplaceFile(dialog.FileName, EncodeTextLines(lines), WriteErrors::Create);
    return true;
}

}  // namespace zr7
