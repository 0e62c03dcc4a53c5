/*
 * Turns user actions into changes of the shared designer state and redraws of the off-screen
 * graph. The constructor hooks the table, slider, check box, edit, drop-down and page models to
 * the handlers here; Act wraps an action from outside, so the handlers throw freely and leave
 * reporting to it. Most handlers follow one path: settle which set is selected, recalculate the
 * levels that depend on the change, then plot that set through TaperRefresh or GraphRefresh.
 * SelectedSet and the index of ComboBoxShowSet both name a set, and handlers differ in which of
 * them they read, so a change to one has to consider the other.
 */
#include "ui/DesignerForm.h"

#include <QPainter>
#include <QRect>
#include <algorithm>

#include "calc/FilterCorrection.h"
#include "calc/GeneratorSets.h"
#include "calc/TaperLevels.h"
#include "core/TableLayout.h"
#include "application/FileChoices.h"
#include "application/Lifecycle.h"
#include "application/SaveAll.h"
#include "application/SetBfreeExport.h"
#include "files/FirConverter.h"
#include "files/LevelTableFiles.h"
#include "files/TaperFiles.h"
#include "graph/Colours.h"
#include "graph/GeneratorCellSelection.h"
#include "graph/GraphGrid.h"
#include "graph/LevelPlots.h"
#include "graph/PointDragging.h"

namespace zr7 {

namespace {

// The FIR curve also takes its zero line from this size: half of 297 in whole numbers is row 148.
constexpr int kGraphWidth = 481;
constexpr int kGraphHeight = 297;

}  // namespace

DesignerForm::DesignerForm()
{
    BindHandlers();
}

// The lambdas hold this object's address, which stays valid because the form can't be copied and
// owns the models that store them.
void DesignerForm::BindHandlers()
{
    DesignerState& s = State;
    s.GeneratorTable.OnSelectCell = [this](int col, int row, bool& canSelect) {
        StringGridGeneratorLevelsSelectCell(col, row, canSelect);
    };
    s.GeneratorTable.OnClick = [this] { StringGridGeneratorLevelsClick(); };
    s.GeneratorTable.OnSetEditText = [this](int col, int row, const std::string& text) {
        StringGridGeneratorLevelsSetEditText(col, row, text);
    };
    s.TaperTable.OnSelectCell = [this](int col, int row, bool& canSelect) {
        StringGridTaperLevelsSelectCell(col, row, canSelect);
    };
    s.TaperTable.OnClick = [this] { StringGridTaperLevelsClick(); };

    // One handler serves the settings sliders; it tells them apart by the sender's Tag, which
    // holds a set index.
    for (Slider* slider : s.SettingsSliders())
        slider->OnChange = [this](Slider& sender) { SliderChange(sender); };
    s.CheckBoxFilterCorr.OnClick = [this] { CheckBoxFilterCorrClick(); };
    s.EditFilterFac.OnChange = [this] { EditFilterFacChange(); };
    s.ComboBoxShowSet.OnChange = [this] { ComboBoxShowSetChange(); };
    // A drawbar pick shares the set handler: the set stays as ComboBoxShowSet has it, but the
    // levels are refreshed and both table selections move back to that set.
    s.ComboBoxDrawbarSelect.OnChange = [this] { ComboBoxShowSetChange(); };
    s.Pages.OnChange = [this] { PagesChange(); };
}

bool DesignerForm::Act(const std::function<void()>& action)
{
    // AfterAction stands outside the try block on the success path, so an exception thrown by a
    // listener isn't caught here and doesn't run the listeners a second time. On failure the
    // rethrow comes after AfterAction and hands the original error to RunAction.
    return RunAction(Errors, [this, &action] {
        try {
            action();
        } catch (...) {
            AfterAction();
            throw;
        }
        AfterAction();
    });
}

// ---- Start-up and shutdown -------------------------------------------------

void DesignerForm::FormCreate()
{
    // The bitmap gets its size before the window is shown, so whatever paints during ShowWindow or
    // ProcessMessages finds it at full size. An exception in one step skips the steps after it.
    Act([this] {
        Graph.Resize(kGraphWidth, kGraphHeight);
        if (ShowWindow)
            ShowWindow();
        FixLevelTableColumns(State);
        if (ProcessMessages)
            ProcessMessages();
        ResetToDefaults(State, ResetGraphSteps());
    });
}

bool DesignerForm::FormDestroy()
{
    return Act([this] { StoreSettings(State); });
}

// ---- Refreshes -------------------------------------------------------------

GraphSteps DesignerForm::ResetGraphSteps()
{
    // The two steps are handed over as callbacks, so ResetToDefaults decides when each drawing
    // runs.
    return GraphSteps{[this] { DrawGraphGrid(Graph); }, [this](int set) { RedrawGraph(State, Graph, set); }};
}

// The levels are recalculated before plotting, as the plot would otherwise show the old ones. The
// index only picks what is plotted; the calculation gets the whole state.
void DesignerForm::TaperRefresh(int set)
{
    CalcTaperLevels(State);
    GraphRefresh(set);
}

// Redraws from the levels as they stand. The grid goes first so that the plots lie on top of it.
void DesignerForm::GraphRefresh(int set)
{
    DrawGraphGrid(Graph);
    RedrawGraph(State, Graph, set);
}

void DesignerForm::RefreshRestoredLevels()
{
    TaperRefresh(State.SelectedSet);
    State.GeneratorTable.Repaint();
    State.TaperTable.Repaint();
}

// ---- Buttons ---------------------------------------------------------------

void DesignerForm::ButtonResetDefaultsClick()
{
    ResetToDefaults(State, ResetGraphSteps());
}

bool DesignerForm::ButtonLoadCustomClick()
{
    // The refresh runs whether or not a file was loaded, so the result is kept aside and returned
    // afterwards.
    const bool loaded = ChooseCustomLevelsFile(State);
    TaperRefresh(State.ComboBoxShowSet.ItemIndex());
    return loaded;
}

bool DesignerForm::SaveCustomClick()
{
    return SaveCustomLevels(State);
}

void DesignerForm::ButtonSaveTaper1955Click()
{
    SaveTaperSet(State, kSet1955);
}

void DesignerForm::ButtonSaveTaper1961Click()
{
    SaveTaperSet(State, kSet1961);
}

void DesignerForm::ButtonSaveTaper1972Click()
{
    SaveTaperSet(State, kSet1972);
}

void DesignerForm::ButtonSaveTaperRecapClick()
{
    SaveTaperSet(State, kSetRecap);
}

void DesignerForm::ButtonSaveTestClick()
{
    SaveTaperSet(State, kTestSet);
}

void DesignerForm::SaveAllClick()
{
    SaveAllTapers(State);
}

// Runs the whole chain of calculations in order. SliderChange enters it at the generator sets, and
// TaperRefresh at the taper levels.
void DesignerForm::ButtonCalcTaperClick()
{
    CalcFilterCorrection(State);
    CalcGeneratorSets(State);
    CalcTaperLevels(State);
    GraphRefresh(State.ComboBoxShowSet.ItemIndex());
}

void DesignerForm::ButtonFIRconvertClick()
{
    PrepareFirDialog(State.OpenDialog);
    if (!State.OpenDialog.Execute())
        return;
    const int middle = kGraphHeight / 2;
    bool curveStarted = false;
    // Clears the graph and sets up the pen on the first call only; later calls do nothing. Until
    // the converter calls it, the previous picture stays.
    auto startCurve = [&] {
        if (curveStarted)
            return;
        curveStarted = true;
        Graph.SetFillColour(kGraphBackground);
        Graph.FillRect(0, 0, Graph.Width(), Graph.Height());
        Graph.SetPenCopyMode();
        Graph.SetPenWidth(1);
        Graph.SetPenColour(kFirCurve);
        Graph.MoveTo(1, middle);
    };
    // Position 0 with value 2400 lands on x 2, y 148 - 10 = 138. The division drops the fraction
    // toward zero, so values from -239 to 239 all lie on the middle row.
    ConvertFirFile(State.OpenDialog.FileName, kFirFileName, startCurve,
                   [&](int position, int32_t value) { Graph.LineTo(position + 2, middle - value / 240); });
    // Covers a conversion that never started the curve: the graph is then still cleared before it
    // is shown.
    startCurve();
    ShowGraph(Graph);
}

std::optional<std::string> DesignerForm::ExportSetBfreeClick()
{
    // The dialog gets the member map itself, so choices it changes there are still in place at the
    // next export.
    if (ChooseSetBfreeExportSettings && !ChooseSetBfreeExportSettings(SetBfreeExportSettings))
        return std::nullopt;
    return ExportWindowSet(State, SetBfreeFormat(), SetBfreeExportSettings);
}

std::optional<TakenMeasurement> DesignerForm::TakeIntoSetClick()
{
    if (!Measured || !ChooseSetToTakeInto)
        return std::nullopt;
    // A measurement that ends while the user chooses does not replace the
    // one chosen for.
    const HeldMeasurement measured = *Measured;
    const std::optional<int> set = ChooseSetToTakeInto(measured.Set);
    // An index outside 0 to kSetCount - 1 counts as a cancel, before it can reach the table.
    if (!set || *set < 0 || *set >= kSetCount)
        return std::nullopt;
    const std::vector<std::optional<double>> levels = MeasuredGeneratorLevels(measured.Result, *set);
    TakeIntoSet(State.GeneratorTable, levels, *set);
    // Plots the set shown in the drop-down, which need not be the one just written: taking into
    // set 2 while set 0 is shown redraws set 0.
    TaperRefresh(State.ComboBoxShowSet.ItemIndex());
    State.GeneratorTable.Repaint();
    State.TaperTable.Repaint();
    // TGs without a measured level are empty entries, so only filled ones are counted.
    const auto tgs = std::count_if(levels.begin(), levels.end(), [](const auto& level) { return level.has_value(); });
    return TakenMeasurement{*set, measured.FileName, static_cast<int>(tgs)};
}

// ---- Grids -----------------------------------------------------------------

void DesignerForm::StringGridGeneratorLevelsSelectCell(int col, int row, bool& canSelect)
{
    SelectGeneratorCell(State, Graph, col, row);
    (void)canSelect;
}

void DesignerForm::StringGridGeneratorLevelsClick()
{
    if (IsSetColumn(State.GeneratorTable.Col()))
        State.SelectedSet = SetOfColumn(State.GeneratorTable.Col());
}

void DesignerForm::StringGridGeneratorLevelsSetEditText(int col, int row, const std::string&)
{
    // The taper refresh, with the wires of the typed cell's TG alone worked
    // out again when nothing else changed since the last calculation.
    CalcTaperLevelsAfterEdit(State, col, row);
    GraphRefresh(State.SelectedSet);
}

// A cell outside the set columns keeps the current set. Either way the selection ends on the first
// data row of the selected set's column, not on the cell that was picked.
void DesignerForm::StringGridTaperLevelsSelectCell(int col, int, bool& canSelect)
{
    if (IsSetColumn(col))
        State.SelectedSet = SetOfColumn(col);
    State.ComboBoxShowSet.SetItemIndex(State.SelectedSet);
    GraphRefresh(State.SelectedSet);
    State.TaperTable.SetSelection(SingleCell(SetColumn(State.SelectedSet), kFirstDataRow));
    State.TaperTable.Repaint();
    (void)canSelect;
}

void DesignerForm::StringGridTaperLevelsClick()
{
    if (IsSetColumn(State.TaperTable.Col()))
        State.SelectedSet = SetOfColumn(State.TaperTable.Col());
}

void DesignerForm::StringGridGeneratorLevelsDrawCell(QPainter& painter, int col, int row, const QRect& rect)
{
    DrawHeaderCell(painter, State.GeneratorTable, col, row, rect);
}

void DesignerForm::StringGridTaperLevelsDrawCell(QPainter& painter, int col, int row, const QRect& rect)
{
    DrawHeaderCell(painter, State.TaperTable, col, row, rect);
}

// The header row is drawn bold over the grid's own text, one pixel further
// left, on the cell's background, with the selected set's header in red. The
// painter comes with the grid's font, text colour and background.
void DesignerForm::DrawHeaderCell(QPainter& painter, const CellTable& table, int col, int row, const QRect& rect)
{
    if (row != 0)
        return;
    // Font, pen and clip stay changed on the painter afterwards, so a caller that goes on painting
    // with it has to save and restore them.
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    if (col == SetColumn(State.SelectedSet))
        painter.setPen(kSelectedSetHeader);
    painter.setClipRect(rect);
    painter.fillRect(rect, painter.brush());
    painter.drawText(rect.adjusted(1, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromStdString(table.Cell(col, row)));
}

// ---- Other controls --------------------------------------------------------

void DesignerForm::ComboBoxShowSetChange()
{
    State.SelectedSet = State.ComboBoxShowSet.ItemIndex();
    TaperRefresh(State.SelectedSet);
    const GridRect setCell = SingleCell(SetColumn(State.SelectedSet), kFirstDataRow);
    State.GeneratorTable.SetSelection(setCell);
    State.GeneratorTable.Repaint();
    State.TaperTable.SetSelection(setCell);
    State.TaperTable.Repaint();
}

void DesignerForm::SliderChange(Slider& sender)
{
    const int set = sender.Tag();
    State.ComboBoxShowSet.SetItemIndex(set);
    State.SelectedSet = set;
    CalcGeneratorSets(State);
    TaperRefresh(State.SelectedSet);
}

void DesignerForm::CheckBoxFilterCorrClick()
{
    // The switch is written to the settings table before the refresh, so the table and the check
    // box agree while the levels are recalculated.
    State.SettingsTable.SetCell(kSettingsValueColumn, kFilterSwitchRow, State.CheckBoxFilterCorr.Checked() ? "1" : "0");
    TaperRefresh(State.SelectedSet);
    State.GeneratorTable.Repaint();
    State.TaperTable.Repaint();
}

void DesignerForm::EditFilterFacChange()
{
    TaperRefresh(State.SelectedSet);
}

void DesignerForm::PagesChange()
{
    // The generator table's cell goes back to the first set column and first data row on every
    // page change, whichever page is opened.
    State.GeneratorTable.SetRow(kFirstDataRow);
    State.GeneratorTable.SetCol(kFirstSetColumn);
    switch (State.Pages.TabIndex()) {
    case kPageGeneratorLevels:
        TaperRefresh(State.SelectedSet);
        State.ComboBoxDrawbarSelect.SetEnabled(false);
        State.EditTGlevel.SetEnabled(true);
        State.EditTGnum.SetEnabled(true);
        break;
    case kPageTaperingLevels:
        TaperRefresh(State.SelectedSet);
        State.ComboBoxDrawbarSelect.SetEnabled(true);
        State.EditTGlevel.SetEnabled(false);
        State.EditTGnum.SetEnabled(false);
        break;
    // Other pages have no plot. The enabled states set by the last level page stay as they are.
    default:
        ClearGraph(Graph);
        ShowGraph(Graph);
        break;
    }
}

// ---- Graph mouse events ----------------------------------------------------

void DesignerForm::DrawingBoxMouseMove(bool leftButtonHeld, int x, int y)
{
    // The zr7:: prefix is needed: inside the class the bare name finds this method, which hides
    // the free function of the same name.
    zr7::DrawingBoxMouseMove(State, Graph, leftButtonHeld, x, y);
}

void DesignerForm::DrawingBoxMouseUp(int x, int y)
{
    zr7::DrawingBoxMouseUp(State, Graph, x, y);
}

}  // namespace zr7
