/*
 * Checks the designer's file commands against real files in a temporary working directory: loading
 * the generator levels together with the wiring data, saving the levels, saving one taper set, and
 * setting up the FIR dialog. Both fixtures replace a dialog's Run with a function that notes the
 * settings it is given and then answers with a path or a cancel. The tests compare table cells,
 * file bytes and error texts with what each command should leave. WiringData.csv is found by its
 * bare name, so the fixtures work from inside their own folder.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "application/FileChoices.h"
#include "core/DesignerState.h"
#include "core/FileDialog.h"
#include "files/FilesTestSupport.h"
#include "files/TaperSaveSupport.h"

namespace zr7 {
namespace {

using testing::ErrorOf;
using testing::ReadBytes;
using testing::ReadRecords;
using testing::TempFolder;
using testing::WriteBytes;
using Row = std::vector<std::string>;

// The error for a file with one line or none: the table then has a single row, and one fixed row
// is not fewer than that.
const std::string kFixedRowsError = "Die Anzahl fester Zeilen muss kleiner sein als die Zeilenanzahl";
// Row 0 after a successful generator load, whatever the file's own first line says: a file that
// starts with "h" ends up with these names too.
const Row kGeneratorHeader = {"TG#", "Ref B3", "FiltC", "1955", "1961", "1972", "Recap", "Test"};

// A working directory with the level files and a designer state.
class LevelTableChoices : public ::testing::Test {
protected:
    void Put(const std::string& name, const std::string& bytes) { WriteBytes(folder / name, bytes); }

    // The dialog settings the last Execute saw.
    struct Shown {
        std::string Title, DefaultExt, FileName;
        int FilterIndex;
    };
    void Answer(FileDialog& dialog, std::optional<std::string> choice)
    {
        // choice is captured by value because the function runs after Answer has returned. The
        // settings are noted before FileName is overwritten, so shown holds the proposed name and
        // not the chosen one.
        dialog.Run = [this, choice](FileDialog& d) {
            shown = Shown{d.Title, d.DefaultExt, d.FileName, d.FilterIndex};
            if (choice)
                d.FileName = *choice;
            return choice.has_value();
        };
    }

    // Must stay ahead of here, which is built from its path; members are constructed in the order
    // they are declared.
    TempFolder folder;
    testing::WorkingDirectory here{folder.Path()};
    DesignerState state;
    std::optional<Shown> shown;
};

TEST_F(LevelTableChoices, LoadFillsBothTablesWithZeroForMissingFields)
{
    // Row 1 has three fields and is filled up to eight with "0". Row 2 has ten and loses its last
    // two, 8 and 9. The blank line becomes a row of its own, which makes four rows with the
    // header.
    Put("GeneratorLevels.csv",
        "TG#,Ref B3,FiltC,1955,1961,1972,Recap,Test\r\n"
        "1,100,1\r\n"
        "2,200,1,3,4,5,6,7,8,9\r\n"
        "\r\n");
    // Column 0 takes the wire number, counted from 0, so the fields sit one column further right.
    // For the first wire 30 lands in column 3, column 4 stays empty, 50 lands in column 5, and the
    // eighth field, 80, has no column left. The blank line still uses up wire number 1, and the
    // spaces around 13 and 1.5 are dropped.
    Put("WiringData.csv",
        "TG,Div,x,y,z,w,v\n"
        "1,2,30,40,50,60,70,80\n"
        "\n"
        "  13 , 1.5\n");
    state.LoadedFileField.SetText("old");
    state.TaperTable.SetFixedCols(3);  // as the start-up sets it

    LoadLevelTables(state, "GeneratorLevels.csv");

    const CellTable& gen = state.GeneratorTable;
    EXPECT_EQ(state.LoadedFileField.Text(), "GeneratorLevels.csv");
    EXPECT_EQ(gen.RowCount(), 4);
    EXPECT_EQ(gen.FixedRows(), 1);
    EXPECT_EQ(gen.RowTexts(0), kGeneratorHeader);
    EXPECT_EQ(gen.RowTexts(1), (Row{"1", "100", "1", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(gen.RowTexts(2), (Row{"2", "200", "1", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(gen.RowTexts(3), (Row(8, "0")));
    EXPECT_EQ(gen.Cell(8, 2), "") << "fields beyond the eighth are ignored";
    EXPECT_EQ((std::pair{gen.Col(), gen.Row()}), (std::pair{3, 1}));

    const CellTable& taper = state.TaperTable;
    EXPECT_EQ(taper.RowCount(), 4);
    EXPECT_EQ(taper.FixedRows(), 1);
    EXPECT_EQ(taper.RowTexts(0), (Row{"Wire", "TG", "Div", "1955", "1961", "1972", "Recap", "Test"}));
    EXPECT_EQ(taper.RowTexts(1), (Row{"0", "1", "2", "30", "", "50", "60", "70"}));
    EXPECT_EQ(taper.RowTexts(2), (Row{"1", "", "0", "0", "", "0", "0", "0"}));
    EXPECT_EQ(taper.RowTexts(3), (Row{"2", "13", "1.5", "0", "", "0", "0", "0"}));
    // With three fixed columns and one fixed row, column 3 of row 1 is the first cell outside
    // them.
    EXPECT_EQ((std::pair{taper.Col(), taper.Row()}), (std::pair{3, 1}));

    // A shorter file shows fewer rows; the hidden ones keep their text.
    Put("short.csv", "h\r\n9,1,1,1,1,1,1,1\r\n");
    LoadLevelTables(state, "short.csv");
    EXPECT_EQ(gen.RowCount(), 2);
    // Row 2 is now past RowCount, yet still gives the 200 of the first file, so code that walks
    // the table must stop at RowCount.
    EXPECT_EQ(gen.Cell(1, 2), "200");
    EXPECT_EQ(taper.RowCount(), 4) << "the wiring file is read again";
}

// The load goes in a fixed order, file name field, generator table, wiring table, and undoes
// nothing when it fails. An error in the generator file leaves the taper table at its initial two
// rows with one fixed; an error in the wiring file comes when the generator table is already
// complete.
TEST_F(LevelTableChoices, FailuresLeaveTheTablesAsTheStepsBeforeMadeThem)
{
    const std::string good = "h\r\n1,2,3,4,5,6,7,8\r\n";
    const std::string wiring = "TG,Div\r\n1,1\r\n2,1\r\n";
    // nullopt means that the file is absent, "" that it exists but is empty. The expected counts
    // show that a table is already cut to one row with none fixed when its file cannot be opened.
    // In the header-only case row 0 holds the file's own a and b, filled up with zeros, since the
    // fixed names are put in only later. That case has two bad files, and the first one read is
    // reported.
    const struct {
        const char* name;
        std::optional<std::string> generator, wires;
        std::string error;
        const char* failingFile;  // the file the error names
        int genRows, genFixed, taperRows, taperFixed;
        Row genRow0;
    } cases[] = {
        {"generator missing", std::nullopt, wiring,
         "Datei " + (folder / "GeneratorLevels.csv") + " kann nicht geöffnet werden. " + std::strerror(ENOENT),
         "GeneratorLevels.csv", 1, 0, 2, 1, Row(8, "old")},
        {"generator empty", "", wiring, kFixedRowsError, "GeneratorLevels.csv", 1, 0, 2, 1, Row(8, "old")},
        {"generator header only, wiring missing", "a,b\r\n", std::nullopt, kFixedRowsError, "GeneratorLevels.csv",
         1, 0, 2, 1, Row{"a", "b", "0", "0", "0", "0", "0", "0"}},
        {"wiring missing", good, std::nullopt,
         "Datei " + (folder / "WiringData.csv") + " kann nicht geöffnet werden. " + std::strerror(ENOENT),
         "WiringData.csv", 2, 1, 1, 0, kGeneratorHeader},
        {"wiring header only", good, "TG,Div", kFixedRowsError, "WiringData.csv", 2, 1, 1, 0, kGeneratorHeader},
    };
    for (const auto& c : cases) {
        // The cases share one folder, so the files of the previous case go first; remove does
        // nothing if a file is not there.
        std::filesystem::remove(folder / "GeneratorLevels.csv");
        std::filesystem::remove(folder / "WiringData.csv");
        if (c.generator)
            Put("GeneratorLevels.csv", *c.generator);
        if (c.wires)
            Put("WiringData.csv", *c.wires);
        DesignerState fresh;
        // Marks row 0, so that a load failing before it stores a header line can be told from one
        // failing after.
        for (int col = 0; col < 8; ++col)
            fresh.GeneratorTable.SetCell(col, 0, "old");

        try {
            LoadLevelTables(fresh, "GeneratorLevels.csv");
            // Reached only when the load returns normally. Only DesignerError is caught below, so
            // an exception of another type also fails the test.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const DesignerError& error) {
            EXPECT_EQ(error.Message(), c.error) << c.name;
            // The message carries the full path, while FileName gives the bare name.
            EXPECT_EQ(error.FileName(), c.failingFile) << c.name;
        }
        EXPECT_EQ(fresh.LoadedFileField.Text(), "GeneratorLevels.csv") << c.name;
        EXPECT_EQ(fresh.GeneratorTable.RowCount(), c.genRows) << c.name;
        EXPECT_EQ(fresh.GeneratorTable.FixedRows(), c.genFixed) << c.name;
        EXPECT_EQ(fresh.GeneratorTable.RowTexts(0), c.genRow0) << c.name;
        EXPECT_EQ(fresh.TaperTable.RowCount(), c.taperRows) << c.name;
        EXPECT_EQ(fresh.TaperTable.FixedRows(), c.taperFixed) << c.name;
    }
}

TEST_F(LevelTableChoices, LoadCustomSetsUpTheOpenDialogAndLoadsOnlyAChoice)
{
    Put("WiringData.csv", "TG,Div\r\n1,1\r\n");
    // The file starts with the UTF-8 byte order mark, and its bytes C3 A4 are read as one letter,
    // ä. The quotes keep 2,5 together as one field.
    Put("custom.csv", "\xEF\xBB\xBFTG#\r\n1,\"2,5\",1,\xC3\xA4\r\n");

    Answer(state.OpenDialog, std::nullopt);
    EXPECT_FALSE(ChooseCustomLevelsFile(state));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Title, "Open GeneratorLevels file (CSV):");
    EXPECT_EQ(shown->DefaultExt, "*.csv");
    EXPECT_EQ(shown->FilterIndex, 0);
    EXPECT_EQ(state.LoadedFileField.Text(), "Memo1") << "cancelled: nothing loaded";
    EXPECT_EQ(state.GeneratorTable.RowCount(), 2);

    Answer(state.OpenDialog, folder / "custom.csv");
    EXPECT_TRUE(ChooseCustomLevelsFile(state));
    EXPECT_EQ(state.LoadedFileField.Text(), folder / "custom.csv");
    EXPECT_EQ(state.GeneratorTable.RowTexts(1), (Row{"1", "2,5", "1", "\u00E4", "0", "0", "0", "0"}));
}

TEST_F(LevelTableChoices, SaveCustomWritesCommaTextInTheCodePageAndReadsBack)
{
    Put("WiringData.csv", "TG,Div\r\n1,1\r\n");
    Put("GeneratorLevels.csv", "h\r\n1\r\n");
    LoadLevelTables(state, "GeneratorLevels.csv");
    // Each value tries one rule of the saved text: a comma, a space or a quote puts the field in
    // quotes, and an inner quote is doubled. The euro sign becomes the single byte 80, Ā has no
    // place in the code page and becomes "?", and the empty field is written as nothing between
    // two commas.
    const Row edited = {"1", "1,5", "1", "\u20AC", "\u0100", "", "a b", "q\""};
    for (int c = 0; c < 8; ++c)
        state.GeneratorTable.SetCell(c, 1, edited[static_cast<size_t>(c)]);

    Answer(state.SaveDialog, std::nullopt);
    EXPECT_FALSE(SaveCustomLevels(state));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Title, "Save GeneratorLevels file (CSV)");
    EXPECT_EQ(shown->DefaultExt, "*.csv");
    EXPECT_EQ(shown->FileName, "GeneratorLevels_0.csv");
    EXPECT_EQ(shown->FilterIndex, 2);
    EXPECT_FALSE(std::filesystem::exists(folder / "GeneratorLevels_0.csv")) << "cancelled: nothing written";

    Answer(state.SaveDialog, folder / "saved.csv");
    EXPECT_TRUE(SaveCustomLevels(state));
    // The first line is the table's header row, not the "h" of the loaded file.
    EXPECT_EQ(ReadBytes(folder / "saved.csv"),
              "TG#,\"Ref B3\",FiltC,1955,1961,1972,Recap,Test\r\n"
              "1,\"1,5\",1,\x80,?,,\"a b\",\"q\"\"\"\r\n");

    DesignerState reloaded;
    LoadLevelTables(reloaded, folder / "saved.csv");
    // The Ā lost in saving stays a "?". An empty field that is present stays empty; only a missing
    // one is filled with "0".
    EXPECT_EQ(reloaded.GeneratorTable.RowTexts(1), (Row{"1", "1,5", "1", "\u20AC", "?", "", "a b", "q\""}));
}

TEST_F(LevelTableChoices, SaveCustomToAnUnusablePathFailsWithTheCreateTextAndLeavesNoFile)
{
    Put("WiringData.csv", "TG,Div\r\n1,1\r\n");
    Put("GeneratorLevels.csv", "h\r\n1\r\n");
    Put("plain", "not a folder");
    LoadLevelTables(state, "GeneratorLevels.csv");

    // plain is a file, so a path leading through it fails with ENOTDIR. The choice is relative,
    // but the message names the full path.
    Answer(state.SaveDialog, "plain/levels.csv");
    EXPECT_EQ(ErrorOf([&] { SaveCustomLevels(state); }),
              "Datei \"" + (folder / "plain/levels.csv") + "\" kann nicht erstellt werden. " + std::strerror(ENOTDIR));

    // A folder standing where the file should go gives EISDIR instead.
    std::filesystem::create_directory(folder / "taken.csv");
    Answer(state.SaveDialog, folder / "taken.csv");
    EXPECT_EQ(ErrorOf([&] { SaveCustomLevels(state); }),
              "Datei \"" + (folder / "taken.csv") + "\" kann nicht erstellt werden. " + std::strerror(EISDIR));
    // Neither attempt leaves a partly written or temporary file, and the folder taken.csv is still
    // there.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"GeneratorLevels.csv", "WiringData.csv", "plain", "taken.csv"}));
}

// A designer state whose taper table holds 10 × (column − 2) in each set
// column of its two wires, so each file tells which column it came from.
class TaperSaves : public ::testing::Test {
protected:
    TaperSaves()
    {
        testing::FillTwoWireTaperSets(state);
        state.SaveDialog.FilterIndex = 2;
        // choice is read when the dialog runs, so a test can set it after construction. The line
        // is noted before FileName is replaced and so contains the proposed name.
        state.SaveDialog.Run = [this](FileDialog& d) {
            shown.push_back(d.Title + "|" + d.DefaultExt + "|" + d.FileName + "|" + std::to_string(d.FilterIndex));
            if (!choice)
                return false;
            d.FileName = *choice;
            return true;
        };
    }

    TempFolder folder;
    testing::WorkingDirectory here{folder.Path()};
    DesignerState state;
    std::optional<std::string> choice;
    std::vector<std::string> shown;
};

TEST_F(TaperSaves, EachSetSavesItsColumnWithItsScale)
{
    // first is the level of the first wire times the set's scale. Set 1 is column 4, so its level
    // is 10 × (4 − 2) = 20, and the scale of 2 makes it 40. Set 4 is column 7 with level 50, which
    // is saved as it is, without a scale.
    const struct {
        int set;
        const char* title;
        const char* proposed;
        int32_t first;
    } sets[] = {
        {0, "Save 1955 TaperLevels data file (DAT):", "taper1.dat", 20},
        {1, "Save 1963 TaperLevels data file (DAT):", "taper2.dat", 40},
        {2, "Save 1972 TaperLevels data file (DAT):", "taper3.dat", 60},
        {3, "Save Recap TaperLevels data file (DAT):", "taper4.dat", 80},
        {4, "Save Test TaperLevels data file (DAT):", "taperX.dat", 50},
    };
    for (const auto& s : sets) {
        shown.clear();
        // Every set is saved over the same file, so the record read below must come from the set
        // just saved.
        choice = folder / "chosen.dat";
        SaveTaperSet(state, s.set);
        EXPECT_EQ(shown, std::vector<std::string>{std::string(s.title) + "|*.dat|" + s.proposed + "|2"}) << s.set;
        EXPECT_EQ(ReadRecords(folder / "chosen.dat")[0], s.first) << s.set;
    }
}

TEST_F(TaperSaves, BadScaleStopsBeforeTheDialogAndCancelWritesNothing)
{
    // EditScale2 belongs to set 1. The error text quotes the entry without the spaces around it.
    state.EditScale2.SetText(" abc ");
    choice = folder / "chosen.dat";
    EXPECT_EQ(ErrorOf([&] { SaveTaperSet(state, 1); }), "'abc' ist kein gültiger Gleitkommawert");
    EXPECT_TRUE(shown.empty());

    choice.reset();
    // Set 0 reads its own scale, so the bad entry still in EditScale2 does not stop it from
    // reaching the dialog.
    SaveTaperSet(state, 0);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(folder.Names().empty());
}

TEST(FirDialog, IsSetUpForCoefficientFiles)
{
    FileDialog dialog(FileDialog::Kind::Open, "Excel CSV|*.csv|Coeffiients COE|*.coe|All files (*.*)|*.*");
    dialog.FileName = "last.csv";
    PrepareFirDialog(dialog);
    EXPECT_EQ(dialog.DefaultExt, "*.coe");
    EXPECT_EQ(dialog.Title, "Open FIR coeff file (COE):");
    EXPECT_EQ(dialog.FilterIndex, 1);
    EXPECT_EQ(dialog.FileName, "last.csv") << "the last chosen name stays";
}

}  // namespace
}  // namespace zr7
