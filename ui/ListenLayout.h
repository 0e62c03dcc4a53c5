#pragma once

#include <array>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace zr7 {

class EvennessCurve;
class KeyboardStrip;

// The widgets of the "Listen" page, by what they are. The page's layout is
// the one place that knows their object names ("ButtonPlayRun", ...), which
// the tests find them by.
struct ListenWidgets {
    QWidget* Page = nullptr;
    KeyboardStrip* Keyboard = nullptr;
    // 16' to 1'.
    std::array<QSlider*, 9> Drawbars{};
    QLineEdit* Registration = nullptr;
    QComboBox* Presets = nullptr;
    EvennessCurve* Curve = nullptr;
    QLabel* Spread = nullptr;
    QComboBox* HearSet = nullptr;
    QComboBox* CompareSet = nullptr;
    QButtonGroup* SetSwitch = nullptr;
    QPushButton* HearA = nullptr;
    QPushButton* HearB = nullptr;
    QPushButton* PlayRun = nullptr;
    QDoubleSpinBox* NoteLength = nullptr;
    QSlider* Volume = nullptr;
    QComboBox* Output = nullptr;
    QLabel* AudioStatus = nullptr;
    QPushButton* ExportSetBfree = nullptr;
};

// The registration presets, as the preset selector lists them.
inline constexpr const char* kRegistrationPresets[] = {"888000000", "008000000", "888888888", "800000008"};

// The set names as the selectors list them, set 0 first; the set to hear
// has "Window's set" before them.
inline constexpr const char* kListenSetNames[] = {"1955", "1961", "1972", "Recapped", "Test Levels"};

// The page's own name and hint, given when the page is made.
void NameListenPage(QWidget& page);

// Places the page's controls on a page of its own, with their fonts, texts
// and hints: the keyboard across the top, the drawbars with the registration
// below it on the left, the evenness curve on the right, and the rows of set,
// run, volume and output controls below them, and the export for setBfree
// at the bottom.
ListenWidgets BuildListenLayout(QWidget& page);

}  // namespace zr7
