#pragma once

#include <functional>
#include <string>

#include "core/DesignerState.h"
#include "core/ErrorBox.h"
#include "graph/GraphBitmap.h"

class QPainter;
class QRect;

namespace zr7 {

// The main window's logic: the designer state, the off-screen graph and every
// event handler. The Qt widgets (MainWindow) show the state and forward each
// user action through Act, which reports a failure in the error box.
class TForm5 {
public:
    TForm5();
    TForm5(const TForm5&) = delete;
    TForm5& operator=(const TForm5&) = delete;

    DesignerState State;
    GraphBitmap Graph;  // GraphBitmap: 481 x 297, the size of DrawingBox
    ErrorBox Errors;

    // Bound by the window: show it (start-up step C2), and process all
    // pending window messages (step C4).
    std::function<void()> ShowWindow;
    std::function<void()> ProcessMessages;

    // Runs one user action; an error ends it and reaches the error box.
    bool Act(const std::function<void()>& action);

    // Start-up and shutdown.
    void FormCreate();
    void FormDestroy();

    // Buttons.
    void ButtonResetDefaultsClick();
    bool ButtonLoadCustomClick();         // true when a file was loaded
    bool Button4Click();                  // "Save Custom"; true when the file was written
    void ButtonSaveTaper1955Click();
    void ButtonSaveTaper1961Click();
    void ButtonSaveTaper1972Click();
    void ButtonSaveTaperRecapClick();
    void ButtonSaveTestClick();
    void Button5Click();                  // "Save All"
    void ButtonCalcTaperClick();          // "Apply"
    void ButtonFIRconvertClick();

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
    void ComboBoxShowAgeChange();
    void SliderChange(Slider& sender);
    void CheckBoxFilterCorrClick();
    void EditFilterFacChange();
    void PageControl1Change();

    // The graph's mouse events, in graph pixels.
    void DrawingBoxMouseMove(bool leftButtonHeld, int x, int y);
    void DrawingBoxMouseUp(int x, int y);

    // The two recurring refreshes for a set index.
    void TaperRefresh(int setIndex);
    void GraphRefresh(int setIndex);

    // After the generator table was put back to an earlier state: what an
    // edit of a cell runs, then both grids repainted.
    void RefreshRestoredLevels();

private:
    void BindHandlers();
    void DrawHeaderCell(QPainter& painter, const CellTable& table, int col, int row, const QRect& rect);
};

}  // namespace zr7
