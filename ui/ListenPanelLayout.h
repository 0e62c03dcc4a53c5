#pragma once

#include <QString>

#include "ui/QtText.h"
#include "ui/UiFonts.h"
#include "ui/WindowLayout.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace zr7 {

class DrawbarBank;
class EvennessCurve;
class KeyboardStrip;
class LevelLight;
class MeasureControls;
class MidiControls;

// The listening panel's size: beside the window's 801 x 700, the two fit a
// 1366 x 768 screen with the window's frame.
inline constexpr int kListenPanelWidth = 496;
inline constexpr int kListenPanelHeight = 700;
// The keyboard's white keys: the 36 of C2 to C7 across the panel.
inline constexpr int kPanelWhiteKeyWidth = 13;

// The widgets of the listening panel, by what they are. The panel's layout
// is the one place that knows their object names ("ButtonPlayRun", ...),
// which the tests find them by.
struct ListenWidgets {
    QWidget* Panel = nullptr;
    QPushButton* Hide = nullptr;
    QPushButton* Help = nullptr;
    KeyboardStrip* Keyboard = nullptr;
    QPushButton* Hold = nullptr;
    QPushButton* AllOff = nullptr;
    DrawbarBank* Drawbars = nullptr;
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
    LevelLight* ClipLight = nullptr;
    QComboBox* Output = nullptr;
    QComboBox* DrawbarLaw = nullptr;
    QCheckBox* ConnectJack = nullptr;
    QLabel* AudioStatus = nullptr;
    QPushButton* ExportSetBfree = nullptr;
    QLabel* ExportNote = nullptr;
    MeasureControls* Measure = nullptr;
    MidiControls* Midi = nullptr;
};

// The registration presets, as the preset selector lists them.
inline constexpr const char* kRegistrationPresets[] = {"888000000", "008000000", "888888888", "800000008"};

// The set names as the selectors list them, set 0 first; the set to hear
// has the window's set before them.
inline constexpr const char* kListenSetNames[] = {"1955", "1961", "1972", "Recapped", "Test Levels"};
// A set's name as the selectors list it; empty for no set.
QString ListenSetName(int set);

// A control of the panel, or of a line of controls on it, at its place in
// the regular face, with its object name and its hint (none for nullptr).
template <typename Widget>
Widget* Place(Widget* widget, const char* name, int x, int y, int width, int height, const char* hint)
{
    widget->setObjectName(ToQt(name));
    widget->setGeometry(x, y, width, height);
    widget->setFont(RegularFont());
    if (hint)
        SetHint(widget, hint);
    return widget;
}

// A push button of the panel, one row (21 pixels) high, that is no
// default button.
QPushButton* AddButton(QWidget* parent, const char* name, int x, int y, int width, const char* text, const char* hint);

// The panel's own name and hint, given when the panel is made.
void NameListenPanel(QWidget& panel);

// Places the panel's controls with their fonts, texts and hints: its title
// with the help and hide buttons, the keyboard across the top with Hold,
// All off, A/B and the run below it, the sets, the drawbars with the
// registration, volume and output beside them, the evenness curve, the
// export for setBfree, and the output's status line at the bottom.
ListenWidgets BuildListenPanelLayout(QWidget& panel);

// Places the controls of the audio and MIDI devices, shown: the JACK ports'
// Auto-connect beside the output, and the MIDI input's line above the
// status line. The panel makes them just after its first frame, with the
// MIDI input, so that a start-up pays for neither.
void AddListenDeviceControls(ListenWidgets& w);

}  // namespace zr7
