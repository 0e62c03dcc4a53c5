#pragma once

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace zr7 {

class DrawingBoxWidget;
class GridView;
struct DesignerState;

// The property that holds a widget's status-bar hint.
inline constexpr const char* kHintProperty = "zr7Hint";

// Gives a widget its status-bar hint.
void SetHint(QWidget* widget, const char* hint);

// The widgets the window binds, by what they are. The window's layout is the
// one place that also knows their object names ("Button5", "Memo1", ...),
// which the tests and the settings find them by.
struct WindowWidgets {
    QTabWidget* Pages = nullptr;
    // The "Tapering Levels" and Tools pages; their controls once
    // BuildTaperPage and BuildToolsPage have made them.
    QWidget* TaperSheet = nullptr;
    QWidget* ToolsSheet = nullptr;
    GridView* GeneratorGrid = nullptr;
    GridView* TaperGrid = nullptr;
    GridView* SettingsGrid = nullptr;
    QPlainTextEdit* LoadedFileField = nullptr;
    QPushButton* ResetDefaults = nullptr;
    QPushButton* LoadCustom = nullptr;
    QPushButton* SaveCustom = nullptr;
    QCheckBox* FilterCorrection = nullptr;
    QLineEdit* FilterFactor = nullptr;
    QPushButton* CalcTaper = nullptr;
    QPushButton* FirConvert = nullptr;
    // Range 1955, Variance 1955, Range 1961, Variance 1961, Range Recap,
    // Variance Recap.
    std::array<QScrollBar*, 6> Sliders{};
    DrawingBoxWidget* DrawingBox = nullptr;
    QComboBox* ShowSet = nullptr;
    QComboBox* DrawbarSelect = nullptr;
    QLineEdit* TgNumber = nullptr;
    QLineEdit* TgLevel = nullptr;
    QPushButton* SaveAll = nullptr;
    QPushButton* SaveTaper1955 = nullptr;
    QPushButton* SaveTaper1961 = nullptr;
    QPushButton* SaveTaper1972 = nullptr;
    QPushButton* SaveTaperRecap = nullptr;
    QPushButton* SaveTest = nullptr;
    // The scale fields of sets 1955, 1961, 1972 and Recap.
    std::array<QLineEdit*, 4> Scales{};
    QStatusBar* StatusBar = nullptr;
};

// Places every control of the window at its fixed place, with its font,
// colours, caption and hint: the pages with the three grids, the slider
// area, the graph with its display options and legend, the save area and the
// status bar, in that order, on panels drawn below them. The geometry stays
// in code, beside the captions and hints it belongs to.
WindowWidgets BuildWindowLayout(QWidget& window, DesignerState& state);

// Place the controls of the "Tapering Levels" page and of the Tools page
// on their sheets, which BuildWindowLayout leaves empty.
void BuildTaperPage(WindowWidgets& widgets, DesignerState& state);
void BuildToolsPage(WindowWidgets& widgets, DesignerState& state);

// The keyboard focus order of the window's controls that exist.
void SetWindowTabOrder(QWidget& window);

}  // namespace zr7
