#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "core/DesignerState.h"
#include "core/ErrorBox.h"
#include "core/Signal.h"
#include "application/Lifecycle.h"
#include "graph/GraphBitmap.h"
#include "measure/Measurement.h"

class QPainter;
class QRect;

namespace zr7 {

// What "Take into set…" took: into which set, from which recording, and how
// many TGs the recording gave a level.
struct TakenMeasurement {
    int Set = 0;
    std::string FileName;
    int TgCount = 0;
};

// The main window's logic: the designer state, the off-screen graph and every
// event handler. The Qt widgets (MainWindow) show the state and forward each
// user action through Act, which reports a failure in the error box.
class DesignerForm {
public:
    DesignerForm();
    DesignerForm(const DesignerForm&) = delete;
    DesignerForm& operator=(const DesignerForm&) = delete;

    DesignerState State;
    GraphBitmap Graph;  // GraphBitmap: 481 x 297, the size of DrawingBox
    ErrorBox Errors;

    // Bound by the window. Start-up shows the window before it fixes the
    // tables' columns, then lets the window process its pending messages
    // before the tables are loaded and the graph is drawn.
    std::function<void()> ShowWindow;
    std::function<void()> ProcessMessages;

    // Runs one user action; an error ends it and reaches the error box.
    bool Act(const std::function<void()>& action);
    // Told at the end of every action, a failed one before its error box:
    // what follows the levels (the sound) catches up within the action's
    // event.
    Signal<> AfterAction;
    // What an export wrote, in full.
    Signal<const std::string&> ExportWritten;

    // The last recording measured, whose generator levels "Take into set…"
    // writes, with the set it was measured against.
    struct HeldMeasurement {
        std::string FileName;
        int Set = 0;
        Measurement Result;
    };
    std::optional<HeldMeasurement> Measured;
    // Asks which set "Take into set…" writes, the proposed one first; none
    // when the user takes none. Bound by the listening panel; tests bind a
    // fake.
    std::function<std::optional<int>(int proposed)> ChooseSetToTakeInto;
    // A measurement was taken into a set.
    Signal<const TakenMeasurement&> MeasurementTaken;

    // Start-up and shutdown; FormDestroy returns false when storing the
    // settings failed (the error box has said why).
    void FormCreate();
    bool FormDestroy();

    // Buttons.
    void ButtonResetDefaultsClick();
    bool ButtonLoadCustomClick();         // true when a file was loaded
    bool SaveCustomClick();               // "Save Custom"; true when the file was written
    void ButtonSaveTaper1955Click();
    void ButtonSaveTaper1961Click();
    void ButtonSaveTaper1972Click();
    void ButtonSaveTaperRecapClick();
    void ButtonSaveTestClick();
    void SaveAllClick();                  // "Save All"
    void ButtonCalcTaperClick();          // "Apply"
    void ButtonFIRconvertClick();
    // "Export for setBfree...": the note for the status bar, none when the
    // user cancelled. The export takes the options chosen in
    // SetBfreeExportSettings (the window's ExportChoices), the others at
    // their defaults.
    std::optional<std::string> ExportSetBfreeClick();
    std::map<std::string, std::string> SetBfreeExportSettings;  // ExportSettings
    // Asks for the choices of the export before its file: bound by the
    // window to a dialog, by tests to a fake; false when the user cancelled.
    // Unbound, the export takes the choices as they stand.
    std::function<bool(std::map<std::string, std::string>& settings)> ChooseSetBfreeExportSettings;
    // Tells in full what an export wrote, after its file: bound by the window
    // to a short message box, by tests to a fake; unbound, nothing more is
    // told than ExportWritten says.
    std::function<void(const std::string& note)> ShowExportNote;
    // "Take into set…": the measured generator levels into the chosen set's
    // column, TGs the recording did not sound keeping theirs, then the
    // refresh of "Load Custom"; what was taken, none when nothing was.
    std::optional<TakenMeasurement> TakeIntoSetClick();

    // Grids. The draw-cell handlers paint over the header row after the
    // grid has drawn a cell its own way.
    void StringGridGeneratorLevelsSelectCell(int col, int row, bool& canSelect);
    void StringGridGeneratorLevelsClick();
    void StringGridGeneratorLevelsSetEditText(int col, int row, const std::string& text);
    void StringGridGeneratorLevelsDrawCell(QPainter& painter, int col, int row, const QRect& rect);
    void StringGridTaperLevelsSelectCell(int col, int row, bool& canSelect);
    void StringGridTaperLevelsClick();
    void StringGridTaperLevelsDrawCell(QPainter& painter, int col, int row, const QRect& rect);

    // Other controls.
    void ComboBoxShowSetChange();
    void SliderChange(Slider& sender);
    void CheckBoxFilterCorrClick();
    void EditFilterFacChange();
    void PagesChange();

    // The graph's mouse events, in graph pixels.
    void DrawingBoxMouseMove(bool leftButtonHeld, int x, int y);
    void DrawingBoxMouseUp(int x, int y);

    // The two recurring refreshes for a set index.
    void TaperRefresh(int set);
    void GraphRefresh(int set);

    // After the generator table was put back to an earlier state: what an
    // edit of a cell runs, then both grids repainted.
    void RefreshRestoredLevels();

private:
    void BindHandlers();
    // What a reset draws: the graph's grid, then the plots of a set.
    GraphSteps ResetGraphSteps();
    void DrawHeaderCell(QPainter& painter, const CellTable& table, int col, int row, const QRect& rect);
};

}  // namespace zr7
