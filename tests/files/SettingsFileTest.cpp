/*
 * Checks that a settings file loads into a two-column table and is saved again in the same form,
 * and what the table holds when the file is short or cannot be read. The tests write raw bytes to
 * a temporary folder, load them with LoadGridFromCsv and compare cells, row count and fixed rows.
 * Saved files are compared byte by byte, since the quotes, the comma after the last field, the CR
 * LF and the code page are all part of the format.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/CellTable.h"
#include "files/SettingsFile.h"
#include "FilesTestSupport.h"

namespace zr7 {
namespace {

using testing::ErrorOf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;
using Row = std::vector<std::string>;

// The error expected when a file has no line below its header, be it empty or one line long.
const std::string kOutOfRange = "Gitterindex außerhalb des zulässigen Bereichs";

// A settings file as the designer writes it, with one meaningless extra line
// and a label in the code page.
const std::string kWritten =
    "\"ZR75 settings\",\"Value\",\r\n"
    "\"Range 1955\",\"70\",\r\n"
    "\"Variance 1955\",\"30\",\r\n"
    "\"Range 1961\",\"80\",\r\n"
    "\"Variance 1961\",\"20\",\r\n"
    "\"Range Recap\",\"105\",\r\n"
    "\"Variance Recap\",\"20\",\r\n"
    "\"Scale 1\",\"1,05\",\r\n"
    "\"Scale 2\",\"1.0\",\r\n"
    "\"Scale 3\",\"\",\r\n"
    "\"Scale 4\",\" 0.5 \",\r\n"
    "\"Filter factor\",\"0.97\",\r\n"
    "\"Filter on \xE4\",\"1\",\r\n"
    "\"extra\",\"kept\",\r\n";

TEST(SettingsFile, ReadsAndWritesBackTheSameBytes)
{
    TempFolder folder;
    WriteBytes(folder / "ZR75_tapering.ini", kWritten);
    // One row fewer than the file has lines: the row count after loading must come from the file,
    // 14 here, not from the table.
    CellTable table(2, 13, 1, 1);

    LoadGridFromCsv(table, folder / "ZR75_tapering.ini");
    EXPECT_EQ(table.RowCount(), 14);
    EXPECT_EQ(table.FixedRows(), 1);
    EXPECT_EQ(table.FixedCols(), 1);
    EXPECT_EQ((std::pair{table.Col(), table.Row()}), (std::pair{1, 1}));
    EXPECT_EQ(table.RowTexts(7), (Row{"Scale 1", "1,05"}));
    EXPECT_EQ(table.RowTexts(10), (Row{"Scale 4", " 0.5 "}));
    EXPECT_EQ(table.RowTexts(12), (Row{"Filter on \u00E4", "1"}));
    EXPECT_EQ(table.Cell(2, 1), "") << "the trailing comma's empty field falls outside the table";

    SaveGridToCsv(table, folder / "again.ini");
    EXPECT_EQ(ReadBytes(folder / "again.ini"), kWritten);
}

TEST(SettingsFile, WritesEveryRowBelowRowCountAndDoublesQuotes)
{
    TempFolder folder;
    CellTable table(2, 3, 1, 1);
    table.SetCell(0, 0, "h");
    table.SetCell(0, 1, "say \"x\"");
    table.SetCell(1, 1, "\u20AC\u0100");
    table.SetCell(1, 2, "two\r\nlines");
    table.SetCell(1, 3, "beyond RowCount");

    SaveGridToCsv(table, folder / "s.ini");
    EXPECT_EQ(ReadBytes(folder / "s.ini"),
              "\"h\",\"\",\r\n"
              "\"say \"\"x\"\"\",\"\x80?\",\r\n"
              "\"\",\"two\r\nlines\",\r\n");

    // A quote reads back as it was; a line break still splits the row.
    CellTable back(2, 13, 1, 1);
    LoadGridFromCsv(back, folder / "s.ini");
    EXPECT_EQ(back.RowTexts(1), (Row{"say \"x\"", "\u20AC?"}));
    // Three rows were saved, but the line break inside the quoted cell makes the reader see four
    // lines.
    EXPECT_EQ(back.RowCount(), 4);
}

// Loading overwrites just the cells a line has fields for. The line Range 1955,70 splits into
// three fields, so 1955 lands in the value column and 70 falls outside the table. A label with no
// value therefore leaves the old value standing.
TEST(SettingsFile, MissingFieldsKeepTheCellsText)
{
    TempFolder folder;
    WriteBytes(folder / "s.ini", "Header\r\nRange 1955,70\r\n\"only a label\"\r\n70\r\n");
    CellTable table(2, 13, 1, 1);
    for (int r = 0; r < 5; ++r)
        table.SetCell(1, r, "before" + std::to_string(r));

    LoadGridFromCsv(table, folder / "s.ini");
    EXPECT_EQ(table.RowTexts(0), (Row{"Header", "before0"}));
    EXPECT_EQ(table.RowTexts(1), (Row{"Range", "1955"})) << "unquoted blanks separate fields";
    EXPECT_EQ(table.RowTexts(2), (Row{"only a label", "before2"}));
    EXPECT_EQ(table.RowTexts(3), (Row{"70", "before3"}));
    EXPECT_EQ(table.RowCount(), 4);
}

// A failed load does not restore the table: it ends with one row and no fixed row, whatever it had
// before. Row 0 keeps its old texts unless the file had a first line, which is stored before the
// error is raised.
TEST(SettingsFile, ReadFailuresLeaveOneRowWithoutFixedRow)
{
    TempFolder folder;
    const struct {
        const char* name;
        const char* bytes;  // nullptr: no file
        std::string error;
        Row row0;
    } cases[] = {
        {"missing", nullptr,
         "Datei " + (folder / "s.ini") + " kann nicht geöffnet werden. " + std::strerror(ENOENT),
         Row{"old", "old"}},
        {"empty", "", kOutOfRange, Row{"old", "old"}},
        {"one line", "\"a\",\"b\",\r\n", kOutOfRange, Row{"a", "b"}},
    };
    for (const auto& c : cases) {
        // The cases share one folder, so the file of the case before has to go first. Removing a
        // file that does not exist is no error.
        std::filesystem::remove(folder / "s.ini");
        if (c.bytes)
            WriteBytes(folder / "s.ini", c.bytes);
        CellTable table(2, 13, 1, 1);
        table.SetCell(0, 0, "old");
        table.SetCell(1, 0, "old");
        EXPECT_EQ(ErrorOf([&] { LoadGridFromCsv(table, folder / "s.ini"); }), c.error) << c.name;
        EXPECT_EQ(table.RowCount(), 1) << c.name;
        EXPECT_EQ(table.FixedRows(), 0) << c.name;
        EXPECT_EQ(table.RowTexts(0), c.row0) << c.name;
    }
}

}  // namespace
}  // namespace zr7
