#include "application/Lifecycle.h"

#include "application/FileChoices.h"
#include "calc/NumberText.h"
#include "calc/TaperLevels.h"
#include "core/DesignerError.h"
#include "core/DesignerState.h"
#include "core/TableLayout.h"
#include "files/SettingsFile.h"

namespace zr7 {

namespace {

void ApplySettingsToControls(DesignerState& state)
{
    const CellTable& settings = state.SettingsTable;
    int row = kFirstSliderRow;
    for (Slider* slider : state.SettingsSliders())
        slider->SetPosition(TextToInt(settings.Cell(kSettingsValueColumn, row++)));

    row = kFirstFieldRow;
    for (EditField* field : state.SettingsFields())
        field->SetText(settings.Cell(kSettingsValueColumn, row++));

    state.CheckBoxFilterCorr.SetChecked(settings.Cell(kSettingsValueColumn, kFilterSwitchRow) != "0");
}

void ResetControls(DesignerState& state)
{
    state.Pages.SetTabIndex(kPageGeneratorLevels);
    state.ComboBoxDrawbarSelect.SetEnabled(false);
    state.ComboBoxShowSet.SetItemIndex(2);
    state.EditTGlevel.SetEnabled(true);
    state.EditTGnum.SetEnabled(true);
    state.SelectedSet = 0;
}

// Moves a table's current cell to row 1, then to the column that columnAfter
// gives once the row has moved: moving runs the grid's handlers, which may
// change the selected set. A table left with a single row by a failed load has
// no row 1: its current cell is put into that row without running handlers,
// so that a reset after the file has been mended reaches the load, which puts
// the current cell at (3, 1) again, and ends as a start-up does.
template <typename ColumnAfter>
void ResetCurrentCell(CellTable& table, ColumnAfter columnAfter)
{
    if (table.RowCount() > 1) {
        table.SetRow(kFirstDataRow);
        table.SetCol(columnAfter());
    } else {
        table.SetSelection(SingleCell(columnAfter(), kHeaderRow));
    }
}

void ResetCurrentCells(DesignerState& state)
{
    ResetCurrentCell(state.GeneratorTable, [&] { return SetColumn(state.SelectedSet); });
    ResetCurrentCell(state.TaperTable, [] { return kFirstSetColumn; });
}

}  // namespace

void FixLevelTableColumns(DesignerState& state)
{
    state.GeneratorTable.SetFixedCols(kLevelTableFixedColumns);
    state.TaperTable.SetFixedCols(kLevelTableFixedColumns);
}

void ResetToDefaults(DesignerState& state, const GraphSteps& graph, const std::string& levelsFileName,
                     const TextFileSource& source)
{
    state.SettingsApplied = false;
    LoadGridFromCsv(state.SettingsTable, kSettingsFileName, source);
    ForFile(kSettingsFileName, [&] { ApplySettingsToControls(state); });
    state.SettingsApplied = true;

    ResetControls(state);
    ResetCurrentCells(state);

    LoadLevelTables(state, levelsFileName, source);
    state.GeneratorTable.Repaint();
    state.TaperTable.Repaint();

    CalcTaperLevels(state);
    if (graph.DrawGraphGrid)
        graph.DrawGraphGrid();
    if (graph.RedrawGraph)
        graph.RedrawGraph(state.SelectedSet);
}

void StoreSettings(DesignerState& state)
{
    CellTable& settings = state.SettingsTable;
    int row = kFirstSliderRow;
    for (Slider* slider : state.SettingsSliders())
        settings.SetCell(kSettingsValueColumn, row++, IntText(slider->Position()));

    row = kFirstFieldRow;
    for (EditField* field : state.SettingsFields())
        settings.SetCell(kSettingsValueColumn, row++, field->Text());

    settings.SetCell(kSettingsValueColumn, kFilterSwitchRow, state.CheckBoxFilterCorr.Checked() ? "1" : "0");

    if (state.SettingsApplied)
        SaveGridToCsv(settings, kSettingsFileName);
}

}  // namespace zr7
