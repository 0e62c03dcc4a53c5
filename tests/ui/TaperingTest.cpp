// The window's logic driven without widgets: start-up, reset, shutdown and
// the handlers, on a working folder holding the sample files.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <QImage>
#include <QPainter>

#include "calc/NumberText.h"
#include "ui/TaperingTestSupport.h"

namespace zr7::testing {
namespace {

// Drives the window's form through the calls and control events a user would cause, then compares
// the tables, selectors, drawing and files it leaves behind. A test may first alter files in the
// working folder; FormCreate then reads them, so such edits must come before it. Actions go to
// form_ directly or through the controls in state_, and error texts collect in errors_.
// FormDestroy writes the settings back, so checks on the saved file follow it. Cells are addressed
// column first, and columns 3 to 6 of both level tables belong to sets 0 to 3: column 5 is set 2.
class Tapering : public SampleFolderTest {
protected:
    // The separator is set through a free function, not on the form, so it must be in place before
    // FormCreate reads any number. The texts expected below, such as "17.5" and "3.56", depend on
    // it.
    void SetUp() override { SetDecimalSeparator("."); }

    // Rows count from 0 at the first line of the file, the same numbering as SettingsTable: row 12
    // is CheckBoxFilterCorr in both. The line is passed without its line ending, and a row past
    // the end leaves the content as it was.
    void ReplaceSettingsRow(int row, const std::string& line)
    {
        std::vector<std::string> lines;
        std::string text = ReadBytes(Here("ZR75_tapering.ini"));
        std::string out;
        size_t start = 0;
        for (int index = 0; start < text.size(); ++index) {
            // The end includes the two bytes of the line break, so copied lines keep theirs. The
            // search result is not checked: each line, the last one included, has to end in CR LF.
            const size_t end = text.find("\r\n", start) + 2;
            out += index == row ? line + "\r\n" : text.substr(start, end - start);
            start = end;
        }
        WriteBytes(Here("ZR75_tapering.ini"), out);
    }
};

TEST_F(Tapering, StartOnTheSampleFolder)
{
    std::vector<std::string> steps;
    form_.ShowWindow = [&] { steps.push_back("show"); };
    // Recording the fixed column count at this moment shows not only that messages are processed
    // after the window is shown, but that the taper table already has its 3 fixed columns by then.
    form_.ProcessMessages = [&] { steps.push_back("messages " + std::to_string(state_.TaperTable.FixedCols())); };
    form_.FormCreate();

    EXPECT_EQ(steps, (std::vector<std::string>{"show", "messages 3"}));
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(state_.PageControl1.TabIndex(), kPageGeneratorLevels);
    EXPECT_EQ(state_.Memo1.Text(), "GeneratorLevels.csv");
    // The selector and the selected set are separate state and differ after start-up: the selector
    // shows 2 while SelectedAge is 0. Several tests below depend on this difference.
    EXPECT_EQ(state_.ComboBoxShowAge.ItemIndex(), 2);
    EXPECT_EQ(state_.SelectedAge, 0);
    EXPECT_FALSE(state_.ComboBoxDrawbarSelect.Enabled());
    EXPECT_EQ(state_.GeneratorTable.Col(), 3);
    EXPECT_EQ(state_.GeneratorTable.Row(), 1);
    EXPECT_EQ(state_.TaperTable.Col(), 3);
    EXPECT_EQ(state_.TaperTable.Row(), 1);
    // Row 0 is the header, so 92 rows hold TG 1 to 91 and a TG number is also its row in this
    // table.
    EXPECT_EQ(state_.GeneratorTable.RowCount(), 92);
    EXPECT_EQ(state_.TaperTable.RowCount(), 641);
    EXPECT_EQ(state_.EditScale1.Text(), "1");
    EXPECT_EQ(state_.EditFilterFac.Text(), "0.95");
    // Every wire has its taper levels: the 8' drawbar's first key on TG 13
    // and an unfed wire.
    EXPECT_EQ(state_.TaperTable.Cell(1, 129), "13");
    EXPECT_EQ(state_.TaperTable.Cell(3, 129), "255");
    EXPECT_EQ(state_.TaperTable.Cell(7, 129), "80");
    EXPECT_EQ(state_.TaperTable.Cell(3, 62), "0");
    EXPECT_GE(shows_, 1);
}

TEST_F(Tapering, ClosingWithoutChangesLeavesTheSettingsFileByteForByte)
{
    form_.FormCreate();
    form_.FormDestroy();
    EXPECT_TRUE(errors_.empty());
    // The settings are written on closing, so equality here means that reading and writing the
    // file is an exact round trip, including quotes, trailing commas and line breaks.
    EXPECT_EQ(ReadBytes(Here("ZR75_tapering.ini")), Sample("ZR75_tapering.ini"));
}

// Which set the reset ends with depends on whether it had to move a current cell.
TEST_F(Tapering, ResetOutcomeForTheSelectedSet)
{
    form_.FormCreate();
    struct Case {
        const char* what;
        int generatorCol, generatorRow, taperCol, taperRow;
        int selectedAge, selector;
    };
    // The generator grid returns to column 3, row 1 in each case, but the set need not follow it.
    // From (4, 10) the row has to move and set 1 stays selected; from (4, 1) only the column moves
    // and the set becomes 0. With nothing to move, the selector keeps the 2 it has after start-up.
    // The cases share one form and run in this order.
    const Case cases[] = {
        {"nothing moved", 3, 1, 3, 1, 0, 2},
        {"generator row moved", 4, 10, 3, 1, 1, 1},
        {"generator row moved in 1972", 5, 10, 3, 1, 2, 2},
        {"generator column moved", 4, 1, 3, 1, 0, 0},
        {"taper cell moved", 3, 1, 6, 10, 0, 0},
    };
    for (const Case& c : cases) {
        state_.GeneratorTable.UserSelectCell(c.generatorCol, c.generatorRow);
        state_.TaperTable.UserSelectCell(c.taperCol, c.taperRow);
        form_.ButtonResetDefaultsClick();
        EXPECT_EQ(state_.SelectedAge, c.selectedAge) << c.what;
        EXPECT_EQ(state_.ComboBoxShowAge.ItemIndex(), c.selector) << c.what;
        EXPECT_EQ(state_.GeneratorTable.Col(), 3) << c.what;
        EXPECT_EQ(state_.GeneratorTable.Row(), 1) << c.what;
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(Tapering, UnreadableSliderRowStopsTheResetAndKeepsTheSettingsFile)
{
    // A valid change in the row above the bad one lets the test tell that settings are applied row
    // by row: Range1955 takes its 90, while everything after the failure stays unread.
    ReplaceSettingsRow(1, "\"Range1955\",\"90\",");
    ReplaceSettingsRow(2, "\"Variance1955\",\"abc\",");
    const std::string before = ReadBytes(Here("ZR75_tapering.ini"));
    form_.FormCreate();

    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "'abc' ist kein gültiger Integerwert.");
    EXPECT_EQ(captions_[0], "ZR7 Tapering/TG Editor");
    EXPECT_EQ(state_.Range1955.Position(), 90);
    EXPECT_EQ(state_.Variance1955.Position(), 30);
    // The sample file would give "1" here, as the start-up test shows; "0" means the scale rows
    // were never reached.
    EXPECT_EQ(state_.EditScale1.Text(), "0");
    EXPECT_EQ(state_.GeneratorTable.Cell(1, 1), "") << "no file data in the level tables";

    form_.FormDestroy();
    EXPECT_EQ(ReadBytes(Here("ZR75_tapering.ini")), before) << "design values must not replace the user's";
}

TEST_F(Tapering, SettingsValuesAreClampedAndTheSwitchReadsAnythingButZeroAsOn)
{
    ReplaceSettingsRow(1, "\"Range1955\",\"200\",");
    // Unlike "abc" in a slider row, text in the switch row raises no error. It counts as on
    // because it is not zero, and closing writes it back as "1".
    ReplaceSettingsRow(12, "\"CheckBoxFilterCorr\",\"false\",");
    form_.FormCreate();
    EXPECT_EQ(state_.Range1955.Position(), 150);
    EXPECT_TRUE(state_.CheckBoxFilterCorr.Checked());
    form_.FormDestroy();
    const std::string written = ReadBytes(Here("ZR75_tapering.ini"));
    // The clamped position is what gets saved, so an out-of-range 200 in the file is replaced by
    // 150 after one start and close.
    EXPECT_NE(written.find("\"Range1955\",\"150\",\r\n"), std::string::npos);
    EXPECT_NE(written.find("\"CheckBoxFilterCorr\",\"1\",\r\n"), std::string::npos);
}

TEST_F(Tapering, MissingFilesStopTheStartAtTheirStep)
{
    std::filesystem::remove(Here("WiringData.csv"));
    form_.FormCreate();
    ASSERT_EQ(errors_.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The reason that follows the fixed text is left unchecked.
    EXPECT_EQ(errors_[0].rfind("Datei " + Here("WiringData.csv") + " kann nicht geöffnet werden. ", 0), 0u)
        << errors_[0];
    EXPECT_EQ(state_.GeneratorTable.RowCount(), 92) << "the generator table was loaded before";
    EXPECT_EQ(state_.TaperTable.RowCount(), 1);
    EXPECT_EQ(state_.GeneratorTable.Cell(3, 49), "17.5") << "not recalculated: the file's levels";
}

// A failed load leaves a level table with one row; once the file is back,
// "Reset Default" must load it instead of failing on the missing row 1.
TEST_F(Tapering, ResetDefaultRecoversOnceAMissingFileIsBack)
{
    form_.FormCreate();
    // Each file in turn is the missing one. It is put back from its saved bytes before the next
    // pass, which therefore starts from a form that has already recovered once.
    for (const char* name : {"GeneratorLevels.csv", "WiringData.csv"}) {
        errors_.clear();
        const std::string saved = ReadBytes(Here(name));
        std::filesystem::remove(Here(name));
        form_.Act([&] { form_.ButtonResetDefaultsClick(); });
        ASSERT_EQ(errors_.size(), 1u) << name;
        EXPECT_NE(errors_[0].find(name), std::string::npos) << errors_[0];

        // Picking a set after the failure moves the current cells to row 1,
        // which the one-row table lacks.
        state_.ComboBoxShowAge.UserPick(3);
        WriteBytes(Here(name), saved);
        errors_.clear();
        form_.Act([&] { form_.ButtonResetDefaultsClick(); });
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(errors_.empty()) << name << ": " << errors_.front();
        EXPECT_EQ(state_.GeneratorTable.RowCount(), 92) << name;
        EXPECT_EQ(state_.TaperTable.RowCount(), 641) << name;
        EXPECT_EQ(state_.TaperTable.Cell(3, 129), "255") << name << ": taper levels calculated";
        EXPECT_EQ(state_.GeneratorTable.Col(), 3) << name;
        EXPECT_EQ(state_.GeneratorTable.Row(), 1) << name;
        EXPECT_EQ(state_.TaperTable.Col(), 3) << name;
        EXPECT_EQ(state_.TaperTable.Row(), 1) << name;
        EXPECT_EQ(state_.SelectedAge, 0) << name;
    }
}

TEST_F(Tapering, SliderMoveSelectsItsSetAndResynthesizes)
{
    form_.FormCreate();
    // Column 6 belongs to set 3, the set of the RangeRecap slider. The value 99 is a marker that
    // survives unless the slider move rewrites the column.
    state_.GeneratorTable.SetCell(6, 60, "99");
    state_.RangeRecap.SetPosition(90);
    EXPECT_EQ(state_.SelectedAge, 3);
    EXPECT_EQ(state_.ComboBoxShowAge.ItemIndex(), 3);
    EXPECT_NE(state_.GeneratorTable.Cell(6, 60), "99") << "manual changes are lost";
}

TEST_F(Tapering, SelectingACellSelectsItsSetAndTheGeneratorGridHighlightsItsTg)
{
    form_.FormCreate();
    // HoverX here and DragY below get arbitrary values first, so that an untouched field can be
    // told from one the handler has set.
    state_.HoverX = 123;
    state_.TaperTable.UserSelectCell(5, 10);
    EXPECT_EQ(state_.SelectedAge, 2);
    EXPECT_EQ(state_.ComboBoxShowAge.ItemIndex(), 2);
    EXPECT_EQ(state_.HoverX, 123) << "the taper grid leaves the hover alone";
    EXPECT_EQ(state_.TaperTable.Selection(), (GridRect{5, 10, 5, 10})) << "the clicked cell is the selected one";

    state_.DragY = 50;
    state_.GeneratorTable.UserSelectCell(4, 91);
    EXPECT_EQ(state_.SelectedAge, 1);
    EXPECT_EQ(state_.ComboBoxShowAge.ItemIndex(), 1);
    // -1 stands for no drag in progress; selecting a generator cell ends a drag.
    EXPECT_EQ(state_.DragY, -1);
    // TG n lies at x = 5 * n + 21 in the drawing: 5 * 91 + 21 = 476, and TG 13 in the drag test is
    // at 86.
    EXPECT_EQ(state_.HoverX, 476);
    EXPECT_EQ(state_.SelectedTg, 91);
    EXPECT_EQ(state_.EditTGnum.Text(), "91");
    EXPECT_EQ(state_.EditTGlevel.Text(), "3.56");
    EXPECT_EQ(state_.GeneratorTable.Selection(), (GridRect{4, 91, 4, 91}));

    // A slider selects its set without moving the grid; a click on the grid's
    // current cell then changes the set alone, not the selector.
    state_.RangeRecap.SetPosition(state_.RangeRecap.Position() + 1);
    EXPECT_EQ(state_.SelectedAge, 3);
    state_.GeneratorTable.UserClick();
    EXPECT_EQ(state_.SelectedAge, 1);
    EXPECT_EQ(state_.ComboBoxShowAge.ItemIndex(), 3);
}

TEST_F(Tapering, HeaderRowIsDrawnBoldWithTheSelectedSetInRed)
{
    form_.FormCreate();
    state_.ComboBoxShowAge.UserPick(2);
    const QRect rect(0, 0, 60, 18);
    // Red pixels drawn by the header handler over a cell that shows the
    // grid's own text in black.
    auto redPixels = [&](int col, int row) {
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setBrush(QColor(0xF0, 0xF0, 0xF0));
        painter.drawText(rect.adjusted(2, 2, 0, 0), "XXXXXXXX");
        form_.StringGridTaperLevelsDrawCell(painter, col, row, rect);
        painter.end();
        int red = 0;
        int black = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Each comparison adds 0 or 1, and only exact colours count. Blended pixels at the
                // edges of letters fall in neither sum, which is why the checks ask for more than
                // zero instead of a fixed number.
                red += image.pixelColor(x, y) == QColor(0xFF, 0, 0);
                black += image.pixelColor(x, y) == QColor(0, 0, 0);
            }
        return std::pair{red, black};
    };
    EXPECT_GT(redPixels(5, 0).first, 0) << "\"1972\" is the selected set";
    EXPECT_EQ(redPixels(5, 0).second, 0) << "the grid's own text is covered";
    EXPECT_EQ(redPixels(4, 0).first, 0);
    EXPECT_GT(redPixels(4, 0).second, 0);
    const auto dataRow = redPixels(5, 3);
    EXPECT_EQ(dataRow.first, 0) << "data rows keep the grid's drawing";
    EXPECT_GT(dataRow.second, 0) << "data rows keep the grid's drawing";
}

TEST_F(Tapering, TypingIntoAGeneratorCellRecalculatesEachTime)
{
    form_.FormCreate();
    // TG 13 feeds the 8' drawbar's first key (taper row 129).
    state_.GeneratorTable.UserSelectCell(3, 13);
    state_.GeneratorTable.UserSetEditText(3, 13, "1");
    // The wire's taper value is 90 times the level of its TG in this range: level 1 gives 90 and
    // level 1.2 gives 108.
    EXPECT_EQ(state_.TaperTable.Cell(3, 129), "90");
    state_.GeneratorTable.UserSetEditText(3, 13, "1.");
    // The calls repeat what typing "1.2" produces key by key. The half-typed "1." must not disturb
    // the calculation that follows it.
    state_.GeneratorTable.UserSetEditText(3, 13, "1.2");
    EXPECT_EQ(state_.TaperTable.Cell(3, 129), "108");
}

TEST_F(Tapering, PageChangeMovesTheGeneratorCellAndSwitchesControls)
{
    form_.FormCreate();
    state_.GeneratorTable.UserSelectCell(6, 40);
    EXPECT_EQ(state_.SelectedAge, 3);
    state_.PageControl1.UserSelectPage(kPageTaperingLevels);
    // The page change moves the generator grid from column 6 back to column 3, and the set and the
    // selector go with it from 3 to 0.
    EXPECT_EQ(state_.SelectedAge, 0);
    EXPECT_EQ(state_.ComboBoxShowAge.ItemIndex(), 0);
    EXPECT_EQ(state_.GeneratorTable.Col(), 3);
    EXPECT_EQ(state_.GeneratorTable.Row(), 1);
    EXPECT_TRUE(state_.ComboBoxDrawbarSelect.Enabled());
    EXPECT_FALSE(state_.EditTGnum.Enabled());

    state_.PageControl1.UserSelectPage(kPageTools);
    // Level 0 lies at y 270, as the drag test's numbers show, so these points would meet the
    // drawing's base line if anything were drawn.
    for (int x : {20, 100, 300})
        EXPECT_EQ(form_.Graph.PixelColor(x, 270), QColor(0x10, 0x10, 0x10)) << "empty background on Tools";
    EXPECT_FALSE(state_.EditTGnum.Enabled()) << "enabled states stay on Tools";
}

TEST_F(Tapering, SelectorPickMovesBothGridsToTheSetColumn)
{
    form_.FormCreate();
    state_.TaperTable.UserSelectCell(4, 30);
    state_.ComboBoxShowAge.UserPick(3);
    EXPECT_EQ(state_.SelectedAge, 3);
    // Set 3 maps to column 3 + 3 = 6. Both grids also go to row 1, so the taper grid's earlier row
    // 30 is not kept.
    EXPECT_EQ(state_.GeneratorTable.Selection(), (GridRect{6, 1, 6, 1}));
    EXPECT_EQ(state_.TaperTable.Selection(), (GridRect{6, 1, 6, 1}));
}

TEST_F(Tapering, ApplyRedrawsWithTheSelectorsSetAndFillsTheFilterFactors)
{
    form_.FormCreate();
    state_.CheckBoxFilterCorr.SetChecked(true);
    // The switch reaches the settings table as soon as it changes, without waiting for Apply.
    EXPECT_EQ(state_.SettingsTable.Cell(1, 12), "1");
    form_.ButtonCalcTaperClick();
    // Factors are written without a leading zero, so the 0.95 of the filter field appears as
    // ".95".
    EXPECT_EQ(state_.GeneratorTable.Cell(2, 47), ".95");
    EXPECT_EQ(state_.GeneratorTable.Cell(2, 37), ".57");
    EXPECT_EQ(state_.SelectedAge, 0) << "Apply leaves the set alone";
    state_.CheckBoxFilterCorr.SetChecked(false);
    EXPECT_EQ(state_.SettingsTable.Cell(1, 12), "0");
}

TEST_F(Tapering, DraggingAPointWritesTheLevelAndRecalculatesOnRelease)
{
    form_.FormCreate();
    // Hover TG 13 (x 86), press and drag to y 170 (level 10), release there.
    form_.DrawingBoxMouseMove(false, 86, 100);
    EXPECT_EQ(state_.SelectedTg, 13);
    // While the button is down only y matters: x 200 is far from TG 13, yet that TG keeps the
    // drag. The level is (270 - y) / 10, so y 170 gives 10.
    form_.DrawingBoxMouseMove(true, 200, 170);
    EXPECT_EQ(state_.GeneratorTable.Row(), 13) << "the grid follows the dragged TG";
    EXPECT_EQ(state_.GeneratorTable.Cell(3, 13), "10");
    // The release writes a level of its own from its y, (270 - 250) / 10 = 2, and then
    // recalculates: 2 * 90 = 180.
    form_.DrawingBoxMouseUp(86, 250);
    EXPECT_EQ(state_.GeneratorTable.Cell(3, 13), "2");
    EXPECT_EQ(state_.TaperTable.Cell(3, 129), "180");
    EXPECT_EQ(state_.DragY, -1);
}

TEST_F(Tapering, LoadCustomCancelledStillRecalculatesForTheSelectorsSet)
{
    form_.FormCreate();
    state_.GeneratorTable.SetCell(3, 13, "1");
    state_.OpenDialog1.Run = [](FileDialog& dialog) {
        EXPECT_EQ(dialog.Title, "Open GeneratorLevels file (CSV):");
        return false;
    };
    form_.Act([&] { form_.ButtonLoadCustomClick(); });
    // Start-up had calculated 255 for this wire. The 90 shows that cancelling reloads no file,
    // since the edited level 1 is kept, but still runs the calculation.
    EXPECT_EQ(state_.TaperTable.Cell(3, 129), "90");
    EXPECT_TRUE(errors_.empty());
}

TEST_F(Tapering, FirConversionWritesTheRecordsAndDrawsTheCurveAlone)
{
    form_.FormCreate();
    WriteBytes(Here("coeffs.coe"), "100\r\n-1\r\nabc\r\n70000\r\n");
    state_.OpenDialog1.Run = [&](FileDialog& dialog) {
        EXPECT_EQ(dialog.Title, "Open FIR coeff file (COE):");
        EXPECT_EQ(dialog.DefaultExt, "*.coe");
        dialog.FileName = Here("coeffs.coe");
        return true;
    };
    // Start-up has already shown the drawing, so the test counts from here rather than from zero.
    const int showsBefore = shows_;
    form_.Act([&] { form_.ButtonFIRconvertClick(); });

    EXPECT_TRUE(errors_.empty());
    // Each readable line becomes four bytes: the low 16 bits, low byte first, then two zero bytes.
    // 100 gives 64 00, -1 gives FF FF, and 70000 - 65536 = 4464 gives 70 11; "abc" leaves no
    // record. The explicit length 12 is needed because the text contains zero bytes.
    EXPECT_EQ(ReadBytes(Here("fir_coeff.dat")), std::string("\x64\0\0\0\xFF\xFF\0\0\x70\x11\0\0", 12));
    EXPECT_EQ(shows_, showsBefore + 1);
    const QColor green(0x00, 0xFF, 0x00);
    const QColor background(0x10, 0x10, 0x10);
    EXPECT_EQ(form_.Graph.PixelColor(1, 148), green);
    EXPECT_EQ(form_.Graph.PixelColor(2, 148), green);
    EXPECT_EQ(form_.Graph.PixelColor(4, 0), green) << "the steep segment towards (5, -143)";
    EXPECT_EQ(form_.Graph.PixelColor(20, 280), background) << "no grid under the curve";
    // x 26 is the place of TG 1, 5 * 1 + 21, in the level drawing.
    EXPECT_EQ(form_.Graph.PixelColor(26, 190), background) << "no level points";

    state_.OpenDialog1.Run = [](FileDialog&) { return false; };
    // Known content in the output file makes a cancelled conversion visible: had the file been
    // rewritten or emptied, "old" would be gone.
    WriteBytes(Here("fir_coeff.dat"), "old");
    form_.Act([&] { form_.ButtonFIRconvertClick(); });
    EXPECT_EQ(ReadBytes(Here("fir_coeff.dat")), "old") << "cancelled: nothing written";
    EXPECT_EQ(shows_, showsBefore + 1);
}

}  // namespace
}  // namespace zr7::testing
