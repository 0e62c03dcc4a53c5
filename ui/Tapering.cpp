/*
 * Turns the events of the controls into changes of the shared State, recalculations and redraws of
 * the Graph. The handlers of the tables, sliders and boxes are bound to the models in the
 * constructor, while the button and mouse handlers are called from outside. Most changes end in
 * TaperRefresh, which recalculates the taper levels before it draws. State.SelectedAge names the
 * set being shown, and handlers that change it also bring the combo box or the table selections
 * into line.
 */
#include "ui/Tapering.h"

#include <QPainter>
#include <QRect>

#include "calc/FilterCorrection.h"
#include "calc/GeneratorSets.h"
#include "calc/TaperLevels.h"
#include "application/Lifecycle.h"
#include "application/SaveAll.h"
#include "files/FirConverter.h"
#include "files/LevelTableFiles.h"
#include "files/TaperFiles.h"
#include "graph/GraphCoordinates.h"
#include "graph/GraphGrid.h"
#include "graph/LevelPlots.h"
#include "graph/PointDragging.h"

namespace zr7 {

namespace {

constexpr int kGraphWidth = 481;
constexpr int kGraphHeight = 297;

}  // namespace

TForm5::TForm5()
{
    BindHandlers();
}

// The handlers capture this, so the form has to stay at one address for as long as the models in
// State can call them.
void TForm5::BindHandlers()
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

    for (Slider* slider : s.SettingsSliders())
        slider->OnChange = [this](Slider& sender) { SliderChange(sender); };
    s.CheckBoxFilterCorr.OnClick = [this] { CheckBoxFilterCorrClick(); };
    s.EditFilterFac.OnChange = [this] { EditFilterFacChange(); };
    s.ComboBoxShowAge.OnChange = [this] { ComboBoxShowAgeChange(); };
    s.ComboBoxDrawbarSelect.OnChange = [this] { ComboBoxShowAgeChange(); };
    s.PageControl1.OnChange = [this] { PageControl1Change(); };
}

// The handlers below do not catch errors themselves: callers run them through Act, which has
// Errors at hand. The result tells the caller whether the action went through, for instance to end
// a drag that an error box interrupted.
bool TForm5::Act(const std::function<void()>& action)
{
    return RunAction(Errors, action);
}

// ---- Start-up and shutdown -------------------------------------------------

void TForm5::FormCreate()
{
    // The graph gets its size before anything is drawn on it, and the window is shown and its
    // pending messages handled before the defaults are loaded. ShowWindow and ProcessMessages may
    // be empty, and start-up then goes on without them.
    Act([this] {
        Graph.Resize(kGraphWidth, kGraphHeight);
        if (ShowWindow)
            ShowWindow();
        FixLevelTableColumns(State);
        if (ProcessMessages)
            ProcessMessages();
        ResetToDefaults(State, GraphSteps{[this] { DrawGraphGrid(Graph); },
                                          [this](int setIndex) { RedrawGraph(State, Graph, setIndex); }});
    });
}

void TForm5::FormDestroy()
{
    Act([this] { StoreSettings(State); });
}

// ---- Refreshes -------------------------------------------------------------

void TForm5::TaperRefresh(int setIndex)
{
    // The levels come first, because the graph is drawn from State and would otherwise show the
    // values from before the change.
    CalcTaperLevels(State);
    GraphRefresh(setIndex);
}

void TForm5::GraphRefresh(int setIndex)
{
    // The grid goes first so that the curves lie on top of it.
    DrawGraphGrid(Graph);
    RedrawGraph(State, Graph, setIndex);
}

// Serves the undo history after it has put levels back. Only the taper levels are recalculated;
// CalcGeneratorSets is left out, so the generator sets stay as they were restored.
void TForm5::RefreshRestoredLevels()
{
    TaperRefresh(State.SelectedAge);
    State.GeneratorTable.Repaint();
    State.TaperTable.Repaint();
}

// ---- Buttons ---------------------------------------------------------------

void TForm5::ButtonResetDefaultsClick()
{
    ResetToDefaults(State, GraphSteps{[this] { DrawGraphGrid(Graph); },
                                      [this](int setIndex) { RedrawGraph(State, Graph, setIndex); }});
}

bool TForm5::ButtonLoadCustomClick()
{
    const bool loaded = ChooseCustomLevelsFile(State);
    // The refresh runs whether or not a file was loaded; the result tells the caller which it was,
    // so that a cancelled dialog need not count as a load.
    TaperRefresh(State.ComboBoxShowAge.ItemIndex());
    return loaded;
}

bool TForm5::Button4Click()
{
    return SaveCustomLevels(State);
}

// The save buttons pass the set's index, which is also its table column less 3: 1955 is 0 (column
// 3) and the test set is 4 (column 7).
void TForm5::ButtonSaveTaper1955Click()
{
    SaveTaperSet(State, 0);
}

void TForm5::ButtonSaveTaper1961Click()
{
    SaveTaperSet(State, 1);
}

void TForm5::ButtonSaveTaper1972Click()
{
    SaveTaperSet(State, 2);
}

void TForm5::ButtonSaveTaperRecapClick()
{
    SaveTaperSet(State, 3);
}

void TForm5::ButtonSaveTestClick()
{
    SaveTaperSet(State, 4);
}

void TForm5::Button5Click()
{
    SaveAllTapers(State);
}

void TForm5::ButtonCalcTaperClick()
{
    // Each calculation runs on the State left by the one before it, so the order matters, and the
    // graph is drawn last from the finished levels.
    CalcFilterCorrection(State);
    CalcGeneratorSets(State);
    CalcTaperLevels(State);
    GraphRefresh(State.ComboBoxShowAge.ItemIndex());
}

void TForm5::ButtonFIRconvertClick()
{
    PrepareFirDialog(State.OpenDialog1);
    if (!State.OpenDialog1.Execute())
        return;
    const int middle = kGraphHeight / 2;
    bool curveStarted = false;
    // Clears the graph and puts the pen at the left end of the middle line, at most once per
    // conversion. Until it runs the previous picture stays, so a cancelled file dialog leaves the
    // graph alone.
    auto startCurve = [&] {
        if (curveStarted)
            return;
        curveStarted = true;
        Graph.SetFillColor(QColor(0x10, 0x10, 0x10));
        Graph.FillRect(0, 0, Graph.Width(), Graph.Height());
        Graph.SetPenCopyMode();
        Graph.SetPenWidth(1);
        Graph.SetPenColor(QColor(0x00, 0xFF, 0x00));
        Graph.MoveTo(1, middle);
    };
    // The middle is 297 / 2 = 148, so a value of 2400 at position 0 is drawn to x 2, y 138. The
    // division drops the remainder, which puts values from -239 to 239 on the middle line itself.
    ConvertFirFile(State.OpenDialog1.FileName, kFirFileName, startCurve,
                   [&](int position, int32_t value) { Graph.LineTo(position + 2, middle - value / 240); });
    // Does nothing if the conversion has started the curve; otherwise it clears the graph, so that
    // an empty result does not show the old picture.
    startCurve();
    ShowGraph(Graph);
}

// ---- Grids -----------------------------------------------------------------

void TForm5::StringGridGeneratorLevelsSelectCell(int col, int row, bool& canSelect)
{
    State.DragY = -1;
    State.HoverX = TgToGraphX(row);
    // The sets start at column 3, so column 5 selects set 2. A click in columns 0 to 2 keeps the
    // current set, and the selection then goes to that set's column in the clicked row.
    if (col >= 3)
        State.SelectedAge = col - 3;
    State.ComboBoxShowAge.SetItemIndex(State.SelectedAge);
    GraphRefresh(State.SelectedAge);
    State.GeneratorTable.SetSelection(SingleCell(SetColumn(State.SelectedAge), row));
    State.GeneratorTable.Repaint();
    (void)canSelect;
}

void TForm5::StringGridGeneratorLevelsClick()
{
    if (State.GeneratorTable.Col() >= 3)
        State.SelectedAge = State.GeneratorTable.Col() - 3;
}

void TForm5::StringGridGeneratorLevelsSetEditText(int, int, const std::string&)
{
    // The position and text are not needed, since the whole taper table is recalculated at each
    // change of the text.
    TaperRefresh(State.SelectedAge);
}

void TForm5::StringGridTaperLevelsSelectCell(int col, int, bool& canSelect)
{
    if (col >= 3)
        State.SelectedAge = col - 3;
    State.ComboBoxShowAge.SetItemIndex(State.SelectedAge);
    GraphRefresh(State.SelectedAge);
    // The selection goes to row 1 whatever row was clicked; only the column counts here.
    State.TaperTable.SetSelection(SingleCell(SetColumn(State.SelectedAge), 1));
    State.TaperTable.Repaint();
    (void)canSelect;
}

void TForm5::StringGridTaperLevelsClick()
{
    if (State.TaperTable.Col() >= 3)
        State.SelectedAge = State.TaperTable.Col() - 3;
}

void TForm5::StringGridGeneratorLevelsDrawCell(QPainter& painter, int col, int row, const QRect& rect)
{
    DrawHeaderCell(painter, State.GeneratorTable, col, row, rect);
}

void TForm5::StringGridTaperLevelsDrawCell(QPainter& painter, int col, int row, const QRect& rect)
{
    DrawHeaderCell(painter, State.TaperTable, col, row, rect);
}

// The header row is drawn bold over the grid's own text, one pixel further
// left, on the cell's background, with the selected set's header in red. The
// painter comes with the grid's font, text colour and background.
void TForm5::DrawHeaderCell(QPainter& painter, const CellTable& table, int col, int row, const QRect& rect)
{
    if (row != 0)
        return;
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    if (col == SetColumn(State.SelectedAge))
        painter.setPen(QColor(0xFF, 0x00, 0x00));
    // Bold text can be wider than the column, and the clip keeps it out of the next cell. The fill
    // has to come before the text, as it covers what the grid drew.
    painter.setClipRect(rect);
    painter.fillRect(rect, painter.brush());
    painter.drawText(rect.adjusted(1, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QString::fromStdString(table.Cell(col, row)));
}

// ---- Other controls --------------------------------------------------------

void TForm5::ComboBoxShowAgeChange()
{
    State.SelectedAge = State.ComboBoxShowAge.ItemIndex();
    TaperRefresh(State.SelectedAge);
    const GridRect setCell = SingleCell(SetColumn(State.SelectedAge), 1);
    State.GeneratorTable.SetSelection(setCell);
    State.GeneratorTable.Repaint();
    State.TaperTable.SetSelection(setCell);
    State.TaperTable.Repaint();
}

void TForm5::SliderChange(Slider& sender)
{
    // A slider's tag is the index of the set it belongs to, so moving it also switches the display
    // to that set. The generator sets are recalculated before the taper levels that follow from
    // them.
    const int setIndex = sender.Tag();
    State.ComboBoxShowAge.SetItemIndex(setIndex);
    State.SelectedAge = setIndex;
    CalcGeneratorSets(State);
    TaperRefresh(State.SelectedAge);
}

void TForm5::CheckBoxFilterCorrClick()
{
    // The setting is stored as text in the settings table before the refresh, so that the
    // recalculation runs with the new value in place.
    State.SettingsTable.SetCell(1, 12, State.CheckBoxFilterCorr.Checked() ? "1" : "0");
    TaperRefresh(State.SelectedAge);
    State.GeneratorTable.Repaint();
    State.TaperTable.Repaint();
}

void TForm5::EditFilterFacChange()
{
    TaperRefresh(State.SelectedAge);
}

void TForm5::PageControl1Change()
{
    State.GeneratorTable.SetRow(1);
    State.GeneratorTable.SetCol(3);
    switch (State.PageControl1.TabIndex()) {
    case kPageGeneratorLevels:
        TaperRefresh(State.SelectedAge);
        State.ComboBoxDrawbarSelect.SetEnabled(false);
        State.EditTGlevel.SetEnabled(true);
        State.EditTGnum.SetEnabled(true);
        break;
    case kPageTaperingLevels:
        TaperRefresh(State.SelectedAge);
        State.ComboBoxDrawbarSelect.SetEnabled(true);
        State.EditTGlevel.SetEnabled(false);
        State.EditTGnum.SetEnabled(false);
        break;
    // The other pages have no level curve, so the graph is blanked, and the controls keep the
    // enabled state of the last level page.
    default:
        ClearGraph(Graph);
        ShowGraph(Graph);
        break;
    }
}

// ---- Graph mouse events ----------------------------------------------------

void TForm5::DrawingBoxMouseMove(bool leftButtonHeld, int x, int y)
{
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // free function of the same name.
    zr7::DrawingBoxMouseMove(State, Graph, leftButtonHeld, x, y);
}

void TForm5::DrawingBoxMouseUp(int x, int y)
{
    zr7::DrawingBoxMouseUp(State, Graph, x, y);
}

}  // namespace zr7
