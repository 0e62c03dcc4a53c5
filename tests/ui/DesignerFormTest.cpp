// The window's logic driven without widgets: start-up, reset, shutdown and
// the handlers, on a working folder holding the sample files.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <QImage>
#include <QPainter>

#include "calc/NumberText.h"
#include "calc/TaperLevels.h"
#include "graph/GraphCoordinates.h"
#include "ui/DesignerFormTestSupport.h"

namespace zr7::testing {
namespace {

class Tapering : public SampleFolderTest {
protected:
    void SetUp() override { SetDecimalSeparator("."); }

    void ReplaceSettingsRow(int row, const std::string& line)
    {
        WriteBytes(Here("ZR75_tapering.ini"), WithLine(ReadBytes(Here("ZR75_tapering.ini")), row, line));
    }

    // True when the taper table's levels are those that a calculation from
    // the tables as they stand gives.
    bool TapersAreCurrent() const
    {
        const CellTable& taper = state_.TaperTable;
        CellTable fresh(8, taper.RowCount(), 0, 1);
        for (int row = 1; row < taper.RowCount(); ++row)
            for (int col = 1; col <= 2; ++col)
                fresh.SetCell(col, row, taper.Cell(col, row));
        CalcTaperLevels(state_.GeneratorTable, fresh, state_.CheckBoxFilterCorr.Checked());
        for (int row = 1; row < taper.RowCount(); ++row)
            for (int col = 3; col <= 6; ++col)
                if (taper.Cell(col, row) != fresh.Cell(col, row))
                    return false;
        return true;
    }

    // "Load Custom" picks this file in the open dialog.
    void ChooseInOpenDialog(const std::string& path)
    {
        state_.OpenDialog.Run = [path](FileDialog& dialog) {
            dialog.FileName = path;
            return true;
        };
    }
};

// Taper rows of the 8' drawbar's keys and the TGs that feed them in the
// sample wiring.
constexpr int kWireTg13 = TaperRow(2, 0);
constexpr int kWireTg37 = TaperRow(2, 24);
constexpr int kWireTg47 = TaperRow(2, 34);
constexpr int kWireTg48 = TaperRow(2, 35);
constexpr int kWireTg60 = TaperRow(2, 47);

// The graph's colours that the checks below look for.
const QColor kGraphBackground(0x10, 0x10, 0x10);
const QColor kMinorGridLine(0x30, 0x30, 0x30);
const QColor kMajorGridLine(0x48, 0x48, 0x48);
const QColor kPointInside(0x00, 0x00, 0x00);

TEST_F(Tapering, StartOnTheSampleFolder)
{
    std::vector<std::string> steps;
    form_.ShowWindow = [&] { steps.push_back("show"); };
    form_.ProcessMessages = [&] { steps.push_back("messages " + std::to_string(state_.TaperTable.FixedCols())); };
    form_.FormCreate();

    EXPECT_EQ(steps, (std::vector<std::string>{"show", "messages 3"}));
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(state_.Pages.TabIndex(), kPageGeneratorLevels);
    EXPECT_EQ(state_.LoadedFileField.Text(), "GeneratorLevels.csv");
    EXPECT_EQ(state_.ComboBoxShowSet.ItemIndex(), 2);
    EXPECT_EQ(state_.SelectedSet, 0);
    EXPECT_FALSE(state_.ComboBoxDrawbarSelect.Enabled());
    EXPECT_EQ(state_.GeneratorTable.Col(), 3);
    EXPECT_EQ(state_.GeneratorTable.Row(), 1);
    EXPECT_EQ(state_.TaperTable.Col(), 3);
    EXPECT_EQ(state_.TaperTable.Row(), 1);
    EXPECT_EQ(state_.GeneratorTable.RowCount(), 92);
    EXPECT_EQ(state_.TaperTable.RowCount(), 641);
    EXPECT_EQ(state_.EditScale1.Text(), "1");
    EXPECT_EQ(state_.EditFilterFac.Text(), "0.95");
    // Every wire has its taper levels: the 8' drawbar's first key on TG 13
    // and an unfed wire.
    EXPECT_TRUE(TapersAreCurrent());
    EXPECT_EQ(state_.TaperTable.Cell(1, 129), "13");
    EXPECT_EQ(state_.TaperTable.Cell(7, 129), "80");
    EXPECT_EQ(state_.TaperTable.Cell(3, 62), "0");
    EXPECT_GE(shows_, 1);
}

TEST_F(Tapering, ClosingWithoutChangesLeavesTheSettingsFileByteForByte)
{
    form_.FormCreate();
    form_.FormDestroy();
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(ReadBytes(Here("ZR75_tapering.ini")), Sample("ZR75_tapering.ini"));
}

// Which set the reset ends with depends on whether it had to move a current cell.
TEST_F(Tapering, ResetOutcomeForTheSelectedSet)
{
    form_.FormCreate();
    struct Case {
        const char* what;
        int generatorCol, generatorRow, taperCol, taperRow;
        int selectedSet, selector;
    };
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
        EXPECT_EQ(state_.SelectedSet, c.selectedSet) << c.what;
        EXPECT_EQ(state_.ComboBoxShowSet.ItemIndex(), c.selector) << c.what;
        EXPECT_EQ(state_.GeneratorTable.Col(), 3) << c.what;
        EXPECT_EQ(state_.GeneratorTable.Row(), 1) << c.what;
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(Tapering, UnreadableSliderRowStopsTheResetAndKeepsTheSettingsFile)
{
    ReplaceSettingsRow(1, "\"Range1955\",\"90\",");
    ReplaceSettingsRow(2, "\"Variance1955\",\"abc\",");
    const std::string before = ReadBytes(Here("ZR75_tapering.ini"));
    form_.FormCreate();

    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "'abc' ist kein gültiger Integerwert.");
    EXPECT_EQ(captions_[0], "ZR7 Tapering/TG Editor");
    EXPECT_EQ(state_.Range1955.Position(), 90);
    EXPECT_EQ(state_.Variance1955.Position(), 30);
    EXPECT_EQ(state_.EditScale1.Text(), "0");
    EXPECT_EQ(state_.GeneratorTable.Cell(1, 1), "") << "no file data in the level tables";

    form_.FormDestroy();
    EXPECT_EQ(ReadBytes(Here("ZR75_tapering.ini")), before) << "design values must not replace the user's";
}

TEST_F(Tapering, AMegabyteSettingsFieldIsQuotedShortInTheError)
{
    // One megabyte of "ü" (one byte in the ANSI file, two in the message).
    ReplaceSettingsRow(1, "\"Range1955\"," + std::string(1 << 20, '\xFC'));
    const std::string before = ReadBytes(Here("ZR75_tapering.ini"));
    form_.FormCreate();

    std::string quoted;
    for (size_t i = 0; i < kQuotedTextLimit; ++i)
        quoted += "ü";
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "'" + quoted + "...' ist kein gültiger Integerwert.");
    form_.FormDestroy();
    EXPECT_EQ(ReadBytes(Here("ZR75_tapering.ini")), before);
}

TEST_F(Tapering, SettingsValuesAreClampedAndTheSwitchReadsAnythingButZeroAsOn)
{
    ReplaceSettingsRow(1, "\"Range1955\",\"200\",");
    ReplaceSettingsRow(12, "\"CheckBoxFilterCorr\",\"false\",");
    form_.FormCreate();
    EXPECT_EQ(state_.Range1955.Position(), 150);
    EXPECT_TRUE(state_.CheckBoxFilterCorr.Checked());
    form_.FormDestroy();
    const std::string written = ReadBytes(Here("ZR75_tapering.ini"));
    EXPECT_NE(written.find("\"Range1955\",\"150\",\r\n"), std::string::npos);
    EXPECT_NE(written.find("\"CheckBoxFilterCorr\",\"1\",\r\n"), std::string::npos);
}

TEST_F(Tapering, MissingFilesStopTheStartAtTheirStep)
{
    std::filesystem::remove(Here("WiringData.csv"));
    form_.FormCreate();
    ASSERT_EQ(errors_.size(), 1u);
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
    const std::string started = state_.TaperTable.Cell(3, 129);
    for (const char* name : {"GeneratorLevels.csv", "WiringData.csv"}) {
        errors_.clear();
        const std::string saved = ReadBytes(Here(name));
        std::filesystem::remove(Here(name));
        form_.Act([&] { form_.ButtonResetDefaultsClick(); });
        ASSERT_EQ(errors_.size(), 1u) << name;
        EXPECT_NE(errors_[0].find(name), std::string::npos) << errors_[0];

        // Picking a set after the failure moves the current cells to row 1,
        // which the one-row table lacks.
        state_.ComboBoxShowSet.UserPick(3);
        WriteBytes(Here(name), saved);
        errors_.clear();
        form_.Act([&] { form_.ButtonResetDefaultsClick(); });
        EXPECT_TRUE(errors_.empty()) << name << ": " << errors_.front();
        EXPECT_EQ(state_.GeneratorTable.RowCount(), 92) << name;
        EXPECT_EQ(state_.TaperTable.RowCount(), 641) << name;
        EXPECT_EQ(state_.TaperTable.Cell(3, 129), started) << name << ": taper levels calculated";
        EXPECT_EQ(state_.GeneratorTable.Col(), 3) << name;
        EXPECT_EQ(state_.GeneratorTable.Row(), 1) << name;
        EXPECT_EQ(state_.TaperTable.Col(), 3) << name;
        EXPECT_EQ(state_.TaperTable.Row(), 1) << name;
        EXPECT_EQ(state_.SelectedSet, 0) << name;
    }
}

TEST_F(Tapering, SliderMoveSelectsItsSetAndResynthesizes)
{
    form_.FormCreate();
    state_.GeneratorTable.SetCell(6, 60, "99");
    state_.RangeRecap.SetPosition(90);
    EXPECT_EQ(state_.SelectedSet, 3);
    EXPECT_EQ(state_.ComboBoxShowSet.ItemIndex(), 3);
    EXPECT_NE(state_.GeneratorTable.Cell(6, 60), "99") << "manual changes are lost";
}

TEST_F(Tapering, SelectingACellSelectsItsSetAndTheGeneratorGridHighlightsItsTg)
{
    form_.FormCreate();
    state_.HoverX = 123;
    state_.TaperTable.UserSelectCell(5, 10);
    EXPECT_EQ(state_.SelectedSet, 2);
    EXPECT_EQ(state_.ComboBoxShowSet.ItemIndex(), 2);
    EXPECT_EQ(state_.HoverX, 123) << "the taper grid leaves the hover alone";
    EXPECT_EQ(state_.TaperTable.Selection(), (GridRect{5, 10, 5, 10})) << "the clicked cell is the selected one";

    state_.DragY = 50;
    state_.GeneratorTable.UserSelectCell(4, 91);
    EXPECT_EQ(state_.SelectedSet, 1);
    EXPECT_EQ(state_.ComboBoxShowSet.ItemIndex(), 1);
    EXPECT_EQ(state_.DragY, -1);
    EXPECT_EQ(state_.HoverX, 476);
    EXPECT_EQ(state_.SelectedTg, 91);
    EXPECT_EQ(state_.EditTGnum.Text(), "91");
    EXPECT_EQ(state_.EditTGlevel.Text(), "3.56");
    EXPECT_EQ(state_.GeneratorTable.Selection(), (GridRect{4, 91, 4, 91}));

    // A slider selects its set without moving the grid; a click on the grid's
    // current cell then changes the set alone, not the selector.
    state_.RangeRecap.SetPosition(state_.RangeRecap.Position() + 1);
    EXPECT_EQ(state_.SelectedSet, 3);
    state_.GeneratorTable.UserClick();
    EXPECT_EQ(state_.SelectedSet, 1);
    EXPECT_EQ(state_.ComboBoxShowSet.ItemIndex(), 3);
}

TEST_F(Tapering, HeaderRowIsDrawnBoldWithTheSelectedSetInRed)
{
    form_.FormCreate();
    state_.ComboBoxShowSet.UserPick(2);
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
    // TG 13 feeds the 8' drawbar's first key (taper row 129), here with divisor 1.
    state_.TaperTable.SetCell(2, 129, "1");
    state_.GeneratorTable.UserSelectCell(3, 13);
    state_.GeneratorTable.UserSetEditText(3, 13, "1");
    EXPECT_EQ(state_.TaperTable.Cell(3, 129), "90");
    state_.GeneratorTable.UserSetEditText(3, 13, "1.");
    state_.GeneratorTable.UserSetEditText(3, 13, "1.2");
    EXPECT_EQ(state_.TaperTable.Cell(3, 129), "108");
}

// A follower of a control's notification runs after the control's own
// handler, inside the same write: it sees what the handler did, and the end
// of the action is told after both.
TEST_F(Tapering, FollowersRunAfterTheControlsOwnHandlerAndBeforeTheActionEnds)
{
    form_.FormCreate();
    std::vector<std::string> seen;
    const Connection edit = state_.GeneratorTable.OnSetEditText.Connect(
        [&](int, int, const std::string&) { seen.push_back("edit sees " + state_.TaperTable.Cell(3, 129)); });
    const Connection slider = state_.Range1961.OnChange.Connect(
        [&](Slider&) { seen.push_back("slider sees set " + std::to_string(state_.SelectedSet)); });
    const Connection ended = form_.AfterAction.Connect([&] { seen.push_back("action ended"); });

    state_.TaperTable.SetCell(2, 129, "1");
    state_.GeneratorTable.UserSelectCell(3, 13);
    form_.Act([&] { state_.GeneratorTable.UserSetEditText(3, 13, "1"); });
    form_.Act([&] { state_.Range1961.SetPosition(state_.Range1961.Position() + 1); });
    EXPECT_EQ(seen, (std::vector<std::string>{"edit sees 90", "action ended", "slider sees set 1", "action ended"}));
}

TEST_F(Tapering, PageChangeMovesTheGeneratorCellAndSwitchesControls)
{
    form_.FormCreate();
    state_.GeneratorTable.UserSelectCell(6, 40);
    EXPECT_EQ(state_.SelectedSet, 3);
    state_.Pages.UserSelectPage(kPageTaperingLevels);
    EXPECT_EQ(state_.SelectedSet, 0);
    EXPECT_EQ(state_.ComboBoxShowSet.ItemIndex(), 0);
    EXPECT_EQ(state_.GeneratorTable.Col(), 3);
    EXPECT_EQ(state_.GeneratorTable.Row(), 1);
    EXPECT_TRUE(state_.ComboBoxDrawbarSelect.Enabled());
    EXPECT_FALSE(state_.EditTGnum.Enabled());

    state_.Pages.UserSelectPage(kPageTools);
    for (int x : {20, 100, 300})
        EXPECT_EQ(form_.Graph.PixelColour(x, 270), QColor(0x10, 0x10, 0x10)) << "empty background on Tools";
    EXPECT_FALSE(state_.EditTGnum.Enabled()) << "enabled states stay on Tools";
}

TEST_F(Tapering, SelectorPickMovesBothGridsToTheSetColumn)
{
    form_.FormCreate();
    state_.TaperTable.UserSelectCell(4, 30);
    state_.ComboBoxShowSet.UserPick(3);
    EXPECT_EQ(state_.SelectedSet, 3);
    EXPECT_EQ(state_.GeneratorTable.Selection(), (GridRect{6, 1, 6, 1}));
    EXPECT_EQ(state_.TaperTable.Selection(), (GridRect{6, 1, 6, 1}));
}

TEST_F(Tapering, ApplyRedrawsWithTheSelectorsSetAndFillsTheFilterFactors)
{
    form_.FormCreate();
    // TG 70's "1955" and "1972" levels lie apart: the start shows set 0, while
    // the selector shows set 2, which "Apply" draws.
    const int x = TgToGraphX(70);
    EXPECT_EQ(form_.Graph.PixelColour(x, GeneratorLevelToGraphY(8.76)), kPointInside);
    state_.CheckBoxFilterCorr.SetChecked(false);
    form_.ButtonCalcTaperClick();
    EXPECT_NE(form_.Graph.PixelColour(x, GeneratorLevelToGraphY(8.76)), kPointInside) << "no \"1955\" point";
    EXPECT_EQ(form_.Graph.PixelColour(x, GeneratorLevelToGraphY(11.26)), kPointInside) << "the \"1972\" point";

    state_.CheckBoxFilterCorr.SetChecked(true);
    EXPECT_EQ(state_.SettingsTable.Cell(1, 12), "1");
    form_.ButtonCalcTaperClick();
    EXPECT_EQ(state_.GeneratorTable.Cell(2, 47), ".95");
    EXPECT_EQ(state_.GeneratorTable.Cell(2, 37), ".57");
    EXPECT_EQ(state_.SelectedSet, 0) << "Apply leaves the set alone";
    state_.CheckBoxFilterCorr.SetChecked(false);
    EXPECT_EQ(state_.SettingsTable.Cell(1, 12), "0");
}

TEST_F(Tapering, DraggingAPointWritesTheLevelAndRecalculatesOnRelease)
{
    form_.FormCreate();
    state_.TaperTable.SetCell(2, 129, "1");  // TG 13's wire
    // Hover TG 13 (x 86), press and drag to y 170 (level 10), release there.
    form_.DrawingBoxMouseMove(false, 86, 100);
    EXPECT_EQ(state_.SelectedTg, 13);
    form_.DrawingBoxMouseMove(true, 200, 170);
    EXPECT_EQ(state_.GeneratorTable.Row(), 13) << "the grid follows the dragged TG";
    EXPECT_EQ(state_.GeneratorTable.Cell(3, 13), "10");
    form_.DrawingBoxMouseUp(86, 250);
    EXPECT_EQ(state_.GeneratorTable.Cell(3, 13), "2");
    EXPECT_EQ(state_.TaperTable.Cell(3, 129), "180");
    EXPECT_EQ(state_.DragY, -1);
}

TEST_F(Tapering, LoadCustomCancelledStillRecalculatesForTheSelectorsSet)
{
    form_.FormCreate();
    state_.TaperTable.SetCell(2, 129, "1");  // TG 13's wire
    state_.GeneratorTable.SetCell(3, 13, "1");
    state_.OpenDialog.Run = [](FileDialog& dialog) {
        EXPECT_EQ(dialog.Title, "Open GeneratorLevels file (CSV):");
        return false;
    };
    form_.Act([&] { form_.ButtonLoadCustomClick(); });
    EXPECT_EQ(state_.TaperTable.Cell(3, 129), "90");
    EXPECT_TRUE(errors_.empty());
}

TEST_F(Tapering, FirConversionWritesTheRecordsAndDrawsTheCurveAlone)
{
    form_.FormCreate();
    WriteBytes(Here("coeffs.coe"), "100\r\n-1\r\nabc\r\n70000\r\n");
    state_.OpenDialog.Run = [&](FileDialog& dialog) {
        EXPECT_EQ(dialog.Title, "Open FIR coeff file (COE):");
        EXPECT_EQ(dialog.DefaultExt, "*.coe");
        dialog.FileName = Here("coeffs.coe");
        return true;
    };
    const int showsBefore = shows_;
    form_.Act([&] { form_.ButtonFIRconvertClick(); });

    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(ReadBytes(Here("fir_coeff.dat")), std::string("\x64\0\0\0\xFF\xFF\0\0\x70\x11\0\0", 12));
    EXPECT_EQ(shows_, showsBefore + 1);
    const QColor green(0x00, 0xFF, 0x00);
    const QColor background(0x10, 0x10, 0x10);
    EXPECT_EQ(form_.Graph.PixelColour(1, 148), green);
    EXPECT_EQ(form_.Graph.PixelColour(2, 148), green);
    EXPECT_EQ(form_.Graph.PixelColour(4, 0), green) << "the steep segment towards (5, -143)";
    EXPECT_EQ(form_.Graph.PixelColour(20, 280), background) << "no grid under the curve";
    EXPECT_EQ(form_.Graph.PixelColour(26, 190), background) << "no level points";

    // Values are divided toward zero: -239 stays on the middle line, -240 is
    // one pixel below it.
    WriteBytes(Here("coeffs.coe"), "-239\r\n-240\r\n0\r\n");
    form_.Act([&] { form_.ButtonFIRconvertClick(); });
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(form_.Graph.PixelColour(2, 148), green);
    EXPECT_EQ(form_.Graph.PixelColour(2, 149), background);
    EXPECT_EQ(form_.Graph.PixelColour(3, 149), green);
    EXPECT_EQ(form_.Graph.PixelColour(3, 150), background);

    state_.OpenDialog.Run = [](FileDialog&) { return false; };
    WriteBytes(Here("fir_coeff.dat"), "old");
    const int showsAfter = shows_;
    form_.Act([&] { form_.ButtonFIRconvertClick(); });
    EXPECT_EQ(ReadBytes(Here("fir_coeff.dat")), "old") << "cancelled: nothing written";
    EXPECT_EQ(shows_, showsAfter);
}

// A COE file plots its k-th value at x = k + 2, whatever lines its header
// and comments take.
TEST_F(Tapering, FirConversionDrawsTheCurveOfACoeFile)
{
    form_.FormCreate();
    WriteBytes(Here("coeffs.coe"), "; made by a filter tool\r\nRadix = 16;\r\nCoefData = 0000,\r\n01E0,\r\n0000, 0000;\r\n");
    state_.OpenDialog.Run = [&](FileDialog& dialog) {
        dialog.FileName = Here("coeffs.coe");
        return true;
    };
    form_.Act([&] { form_.ButtonFIRconvertClick(); });

    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(ReadBytes(Here("fir_coeff.dat")), std::string("\0\0\0\0\xE0\x01\0\0\0\0\0\0\0\0\0\0", 16));
    const QColor green(0x00, 0xFF, 0x00);
    const QColor background(0x10, 0x10, 0x10);
    EXPECT_EQ(form_.Graph.PixelColour(2, 148), green);
    EXPECT_EQ(form_.Graph.PixelColour(3, 146), green) << "0x1E0 is 480, two pixels up";
    EXPECT_EQ(form_.Graph.PixelColour(4, 148), green);
    EXPECT_EQ(form_.Graph.PixelColour(6, 148), background) << "the curve ends at the fourth value, x 5";

    // A malformed file shows its error and draws nothing.
    WriteBytes(Here("coeffs.coe"), "Radix = 8;\r\nCoefData = 1;\r\n");
    const int showsBefore = shows_;
    form_.Act([&] { form_.ButtonFIRconvertClick(); });
    EXPECT_EQ(errors_, std::vector<std::string>{"Unknown COE radix '8': use 2, 10 or 16."});
    EXPECT_EQ(shows_, showsBefore);
    EXPECT_EQ(form_.Graph.PixelColour(3, 146), green);
}

// A chosen file that cannot fill the generator table stops "Load Custom" at
// the load: the taper levels and the graph stay as they were.
TEST_F(Tapering, LoadCustomFailureStopsBeforeTheRecalculationAndRedraw)
{
    form_.FormCreate();
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"header line only", "TG#,\"Ref B3\",FiltC,1955,1961,1972,Recap,Test\r\n"},
    };
    for (const Case& c : cases) {
        form_.ButtonResetDefaultsClick();
        errors_.clear();
        captions_.clear();
        WriteBytes(Here("custom.csv"), c.text);
        ChooseInOpenDialog(Here("custom.csv"));
        state_.TaperTable.SetCell(3, kWireTg13, "stale");
        const int showsBefore = shows_;
        form_.Act([&] { form_.ButtonLoadCustomClick(); });

        ASSERT_EQ(errors_.size(), 1u) << c.what;
        EXPECT_EQ(errors_[0], "Die Anzahl fester Zeilen muss kleiner sein als die Zeilenanzahl.") << c.what;
        EXPECT_EQ(captions_[0], "ZR7 Tapering/TG Editor") << c.what;
        EXPECT_EQ(state_.LoadedFileField.Text(), Here("custom.csv")) << c.what << ": names the file that failed";
        EXPECT_EQ(state_.GeneratorTable.RowCount(), 1) << c.what;
        EXPECT_EQ(state_.TaperTable.RowCount(), 641) << c.what << ": the wiring file is not read";
        EXPECT_EQ(state_.TaperTable.Cell(3, kWireTg13), "stale") << c.what << ": no recalculation";
        EXPECT_EQ(shows_, showsBefore) << c.what << ": no redraw";
    }
}

// The loaded file's levels are used as they stand (no synthesis), and the
// graph shows the selector's set, which after start-up ("1972") is not the
// selected set ("1955").
TEST_F(Tapering, LoadCustomRecalculatesAndRedrawsTheSelectorsSet)
{
    form_.FormCreate();
    ASSERT_EQ(state_.ComboBoxShowSet.ItemIndex(), 2);
    ASSERT_EQ(state_.SelectedSet, 0);
    // TG 13 at level 1 in "1955" and 2 in "1972"; 11.46 before. Its wire's
    // divisor is 1.
    WriteBytes(Here("WiringData.csv"), WithLine(Sample("WiringData.csv"), kWireTg13, "13,1"));
    WriteBytes(Here("custom.csv"), WithLine(Sample("GeneratorLevels.csv"), 13, "13,11.46,1,1,11.46,2,11.46,20"));
    ChooseInOpenDialog(Here("custom.csv"));
    const int showsBefore = shows_;
    form_.Act([&] { form_.ButtonLoadCustomClick(); });

    EXPECT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_EQ(state_.LoadedFileField.Text(), Here("custom.csv"));
    EXPECT_EQ(state_.TaperTable.Cell(3, kWireTg13), "90");
    EXPECT_EQ(state_.TaperTable.Cell(4, kWireTg13), "255");
    EXPECT_EQ(state_.TaperTable.Cell(5, kWireTg13), "180");
    EXPECT_GT(shows_, showsBefore);
    // TG 13 lies at x 86, level 2 at y 250 and level 1 at y 260.
    EXPECT_EQ(form_.Graph.PixelColour(86, 250), kPointInside) << "the \"1972\" point of TG 13";
    EXPECT_EQ(form_.Graph.PixelColour(86, 260), kMinorGridLine) << "no \"1955\" point";
    EXPECT_EQ(state_.SelectedSet, 0);
}

// Wires on TGs inside and outside the filtered runs, with the filter factor
// that "Apply" writes for the sample's step factor 0.95 and the "Test" taper
// of level 20 with that factor applied; without it the taper is 80.
struct FilteredWire {
    const char* what;
    int tg;
    int row;
    const char* factor;
    const char* corrected;
};
const FilteredWire kFilteredWires[] = {
    {"TG 13, below the runs", 13, kWireTg13, "1", "80"},
    {"TG 37, bottom of run 1", 37, kWireTg37, ".57", "46"},
    {"TG 47", 47, kWireTg47, ".95", "76"},
    {"TG 48, top of run 1", 48, kWireTg48, "1", "80"},
};

// "Apply" fills the filter factors before it calculates the taper levels.
TEST_F(Tapering, ApplyCalculatesTheTapersWithTheNewFilterFactors)
{
    form_.FormCreate();
    state_.CheckBoxFilterCorr.SetChecked(true);
    ASSERT_EQ(state_.TaperTable.Cell(7, kWireTg47), "80") << "the file's factors are all 1";
    form_.ButtonCalcTaperClick();
    for (const FilteredWire& w : kFilteredWires) {
        EXPECT_EQ(state_.GeneratorTable.Cell(2, w.tg), w.factor) << w.what;
        EXPECT_EQ(state_.TaperTable.Cell(7, w.row), w.corrected) << w.what;
    }
}

// The check box switches the factors in the table in and out of the taper
// levels at once; the factors themselves stay.
TEST_F(Tapering, FilterSwitchAppliesTheFactorsAndUntickingRemovesThem)
{
    form_.FormCreate();
    state_.CheckBoxFilterCorr.SetChecked(true);
    form_.ButtonCalcTaperClick();
    for (const bool ticked : {false, true, false}) {
        state_.CheckBoxFilterCorr.SetChecked(ticked);
        for (const FilteredWire& w : kFilteredWires) {
            EXPECT_EQ(state_.TaperTable.Cell(7, w.row), ticked ? w.corrected : "80") << w.what << " ticked " << ticked;
            EXPECT_EQ(state_.GeneratorTable.Cell(2, w.tg), w.factor) << w.what << " ticked " << ticked;
        }
    }
}

// Typing a step factor recalculates the taper levels at once, with the
// factors as the table holds them; the new step reaches the factors, and so
// the taper levels, with the next "Apply".
TEST_F(Tapering, TypingAFilterFactorRecalculatesButTheNewFactorWaitsForApply)
{
    form_.FormCreate();
    state_.CheckBoxFilterCorr.SetChecked(true);
    form_.ButtonCalcTaperClick();
    state_.TaperTable.SetCell(7, kWireTg47, "stale");
    state_.EditFilterFac.SetText("0.9");
    EXPECT_EQ(state_.TaperTable.Cell(7, kWireTg47), "76");
    EXPECT_EQ(state_.GeneratorTable.Cell(2, 47), ".95");

    form_.ButtonCalcTaperClick();
    EXPECT_EQ(state_.GeneratorTable.Cell(2, 47), ".9");
    EXPECT_EQ(state_.TaperTable.Cell(7, kWireTg47), "72");
}

// With no variance the "Recap" level of a TG from 49 on is range / 90 times
// its reference level, and each move of the range slider carries it into the
// taper level at once.
TEST_F(Tapering, RecapRangeMoveResynthesizesAndRecalculatesTheTapers)
{
    form_.FormCreate();
    for (Slider* variance : {&state_.Variance1955, &state_.Variance1961, &state_.VarianceRecap})
        variance->SetPosition(0);
    // A reference level low enough for the taper to stay below 255 with
    // divisor 1, as a loaded file could hold it.
    state_.GeneratorTable.SetCell(1, 60, "1");
    state_.TaperTable.SetCell(2, kWireTg60, "1");
    struct Case {
        int position;
        const char* level;
        const char* taper;
    };
    const Case cases[] = {{90, "1", "90"}, {45, ".5", "45"}, {150, "1.67", "150"}};
    for (const Case& c : cases) {
        state_.RangeRecap.SetPosition(c.position);
        EXPECT_EQ(state_.GeneratorTable.Cell(6, 60), c.level) << c.position;
        EXPECT_EQ(state_.TaperTable.Cell(6, kWireTg60), c.taper) << c.position;
    }
}

// A pick in the drawbar selector runs the set selector's handler: the set
// comes from the set selector, not from the drawbar's index, and both grids
// go to that set's column in row 1 without grid events and without scrolling.
TEST_F(Tapering, DrawbarPickTakesTheSetFromTheSetSelectorAndMovesBothGrids)
{
    form_.FormCreate();
    state_.Pages.UserSelectPage(kPageTaperingLevels);
    struct Case {
        const char* what;
        int selector;
        int drawbar;
        int col;
    };
    const Case cases[] = {
        {"\"Recapped\", Drawbar 8'", 3, 2, 6},
        {"\"1961\", Show All", 1, kShowAllDrawbars, 4},
        {"no set chosen, Drawbar 16'", -1, 0, 2},
    };
    for (const Case& c : cases) {
        ASSERT_NE(state_.SelectedSet, c.selector) << c.what;
        state_.ComboBoxShowSet.SetItemIndex(c.selector);
        state_.GeneratorTable.SetTopRow(40);
        state_.TaperTable.SetTopRow(200);
        state_.HoverX = 123;
        const std::string taper = state_.TaperTable.Cell(3, kWireTg13);
        state_.TaperTable.SetCell(3, kWireTg13, "stale");
        state_.ComboBoxDrawbarSelect.UserPick(c.drawbar);

        EXPECT_EQ(state_.SelectedSet, c.selector) << c.what;
        EXPECT_EQ(state_.ComboBoxShowSet.ItemIndex(), c.selector) << c.what;
        EXPECT_EQ(state_.TaperTable.Cell(3, kWireTg13), taper) << c.what << ": taper levels recalculated";
        for (const CellTable* grid : {&state_.GeneratorTable, &state_.TaperTable}) {
            EXPECT_EQ(grid->Selection(), (GridRect{c.col, 1, c.col, 1})) << c.what;
            EXPECT_EQ(grid->Col(), c.col) << c.what;
            EXPECT_EQ(grid->Row(), 1) << c.what;
        }
        EXPECT_EQ(state_.GeneratorTable.TopRow(), 40) << c.what << ": not scrolled";
        EXPECT_EQ(state_.TaperTable.TopRow(), 200) << c.what << ": not scrolled";
        EXPECT_EQ(state_.HoverX, 123) << c.what << ": no cell selection in the generator grid";
    }
}

// Back on "Generator Levels" after "Tools": the TG fields are usable again,
// the drawbar selector is not, and the graph shows its grid and points again.
TEST_F(Tapering, BackToGeneratorLevelsAfterToolsRestoresControlsAndGraph)
{
    form_.FormCreate();
    state_.Pages.UserSelectPage(kPageTaperingLevels);
    state_.Pages.UserSelectPage(kPageTools);
    ASSERT_EQ(form_.Graph.PixelColour(100, 270), kGraphBackground);
    ASSERT_TRUE(state_.ComboBoxDrawbarSelect.Enabled());
    ASSERT_FALSE(state_.EditTGnum.Enabled());
    const int showsBefore = shows_;
    state_.Pages.UserSelectPage(kPageGeneratorLevels);

    EXPECT_FALSE(state_.ComboBoxDrawbarSelect.Enabled());
    EXPECT_TRUE(state_.EditTGnum.Enabled());
    EXPECT_TRUE(state_.EditTGlevel.Enabled());
    EXPECT_GT(shows_, showsBefore);
    EXPECT_EQ(form_.Graph.PixelColour(100, 270), kMajorGridLine) << "the level 0 line";
    EXPECT_EQ(form_.Graph.PixelColour(86, 155), kPointInside) << "the point of TG 13 at level 11.46";
}

}  // namespace
}  // namespace zr7::testing
