/*
 * Builds the controls of the listening panel at fixed pixel positions and hands them back as plain
 * pointers in a ListenWidgets. Small helpers create a child, name it and place it;
 * BuildListenPanelLayout calls them from top to bottom, and AddListenDeviceControls later fills
 * the two pointers left null, so it has to come second. The Qt parent, the panel, owns the
 * widgets, and the struct must not be used after it is gone. No signals are connected here. Object
 * names matter beyond this code: MainWindow::BindUserActions finds buttons by them and silently
 * skips a name it does not find.
 */
#include "ui/ListenPanelLayout.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>
#include <QValidator>
#include <algorithm>

#include "core/TableLayout.h"
#include "graph/Colours.h"
#include "sound/Registration.h"
#include "ui/EvennessCurve.h"
#include "ui/DrawbarBank.h"
#include "ui/KeyboardStrip.h"
#include "ui/LevelLight.h"
#include "ui/MeasureControls.h"
#include "ui/MidiControls.h"
#include "ui/QtText.h"
#include "ui/SelectorBox.h"
#include "ui/UiFonts.h"
#include "ui/WindowLayout.h"

namespace zr7 {

namespace {

// A label one line high across the room it has up to the next control: its
// text is laid out once, when it is painted.
QLabel* AddLabel(QWidget* parent, const char* name, int x, int y, int width, const QString& text,
                 const QFont& font = RegularFont())
{
    auto* label = new QLabel(parent);
    label->setObjectName(ToQt(name));
    // Set before the text, so that Qt does not guess from its content whether it is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    // The height comes from the font, not the text, so a label that starts empty still has room
    // for one line.
    label->setGeometry(x, y, width, QFontMetrics(font).height());
    return label;
}

// A list to choose from, 21 pixels high like the buttons of AddButton; the caller adds the items,
// whose order fixes the indexes.
QComboBox* AddSelector(QWidget* parent, const char* name, int x, int y, int width, const char* hint)
{
    auto* combo = Place(new SelectorBox(parent), name, x, y, width, 21, hint);
    combo->setEditable(false);
    return combo;
}

// What the registration field takes: up to nine drawbar positions, each a
// digit 0 to 8. (A regular expression would be compiled at start-up.)
class DrawbarDigits : public QValidator {
public:
    using QValidator::QValidator;

    // There is no Intermediate answer, so the line edit refuses a bad keystroke at once. Short
    // input passes: "8880" is Acceptable, and so is an empty field, since all_of holds for no
    // characters. "889" is Invalid for its 9. Whoever reads the field must cope with fewer than
    // nine digits.
    State validate(QString& input, int&) const override
    {
        if (input.size() > kManualDrawbarCount)
            return Invalid;
        const bool digits = std::all_of(input.cbegin(), input.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('0' + kFullDrawbarPosition);
        });
        return digits ? Acceptable : Invalid;
    }
};

// The hide button's arrow, pointing right to where the panel goes: drawn, as
// the window's face has no arrow glyph.
QIcon RightArrow(const QColor& colour)
{
    constexpr int kSide = 8;
    QPixmap pixmap(kSide, kSide);
    // A new pixmap's pixels are undefined until filled; transparent lets the button show around
    // the arrow.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The left edge runs down x = 2 from y = 1 to y = 7, and the tip is at (6, 4), halfway
    // between.
    const QPoint corners[] = {{2, 1}, {6, 4}, {2, 7}};
    painter.drawPolygon(corners, 3);
    // The painter must let go of the pixmap before the icon takes a copy of it.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

QPushButton* AddButton(QWidget* parent, const char* name, int x, int y, int width, const char* text, const char* hint)
{
    auto* button = Place(new QPushButton(ToQt(text), parent), name, x, y, width, 21, hint);
    // Inside a dialog Qt would otherwise let Enter press the button.
    button->setAutoDefault(false);
    return button;
}

// Set 0 gives "1955"; -1 or kSetCount gives an empty string. kListenSetNames needs at least
// kSetCount names, or the index runs past its end.
QString ListenSetName(int set)
{
    return set >= 0 && set < kSetCount ? ToQt(kListenSetNames[set]) : QString();
}

// MainWindow::HintFor climbs from a widget to its parents, so the panel's hint stands in for
// children without one, such as most labels.
void NameListenPanel(QWidget& panel)
{
    panel.setObjectName("ListenPanel");
    SetHint(&panel, "Hear the taper with the levels as they stand");
}

ListenWidgets BuildListenPanelLayout(QWidget& panel)
{
    ListenWidgets w;
    w.Panel = &panel;

    AddLabel(&panel, "LabelListen", 8, 5, 428, QStringLiteral("Listen"), BoldFont());
    w.Help = AddButton(&panel, "ButtonListenHelp", 440, 3, 22, "?", "The keys of the listening controls (F1)");
    w.Hide = AddButton(&panel, "ButtonHidePanel", 466, 3, 22, "",
                       "Hide the listening controls (Ctrl+L shows them again)");
    // The colour is read once, here; a later palette change does not redraw the arrow.
    w.Hide->setIcon(RightArrow(w.Hide->palette().color(QPalette::ButtonText)));
    // The button has no text, so a screen reader needs this name.
    w.Hide->setAccessibleName(QStringLiteral("Hide the listening controls"));

    w.Keyboard = new KeyboardStrip(&panel, kPanelWhiteKeyWidth);
    Place(w.Keyboard, "ListenKeyboard", 13, 28, KeyboardStrip::KeysWidth(kPanelWhiteKeyWidth), 56,
          "Keys C2 to C7: hold with the mouse, or play Z S X D C ... and Q 2 W 3 E ...; "
          "Page Up/Down: octave, Space: A/B, Escape: all off");

    w.Hold = AddButton(&panel, "ButtonHold", 8, 92, 50, "Hold", "Hold: a click on a key holds it until a second click");
    w.Hold->setCheckable(true);
    w.AllOff = AddButton(&panel, "ButtonAllOff", 62, 92, 56, "All off", "Release every key and stop the run (Escape)");
    w.HearA = AddButton(&panel, "ButtonHearA", 130, 92, 26, "A", "Hear the set to hear (A); Space switches");
    w.HearB = AddButton(&panel, "ButtonHearB", 158, 92, 26, "B", "Hear the comparison set (B); Space switches");
    // Exclusive: checking one button releases the other, and a click on the checked one leaves it
    // checked.
    w.SetSwitch = new QButtonGroup(&panel);
    w.SetSwitch->setExclusive(true);
    for (QPushButton* button : {w.HearA, w.HearB}) {
        button->setCheckable(true);
        w.SetSwitch->addButton(button);
    }
    // An exclusive group starts with nothing checked, so A is chosen explicitly.
    w.HearA->setChecked(true);
    w.PlayRun = AddButton(&panel, "ButtonPlayRun", 196, 92, 72, "Play run",
                          "Play C2 to C7 one after another; again to stop");
    w.PlayRun->setCheckable(true);
    w.NoteLength = Place(new QDoubleSpinBox(&panel), "EditNoteLength", 272, 92, 70, 21, "Note length of the run");
    // The range precedes the value because setValue clamps to the range in force.
    w.NoteLength->setRange(0.05, 2.0);
    w.NoteLength->setSingleStep(0.05);
    w.NoteLength->setDecimals(2);
    w.NoteLength->setValue(0.4);
    w.NoteLength->setSuffix(QStringLiteral(" s"));

    AddLabel(&panel, "LabelHearSet", 8, 124, 34, QStringLiteral("Hear:"));
    w.HearSet = AddSelector(&panel, "ComboBoxHearSet", 44, 121, 170, "Set to hear (A)");
    // This extra first item shifts the indexes by one: "1961", set 1, is index 2 here but index 1
    // in the comparison selector. Index minus one gives the set, with -1 for the window's set.
    w.HearSet->addItem(QStringLiteral("the window's set"));
    for (const char* name : kListenSetNames)
        w.HearSet->addItem(ToQt(name));
    AddLabel(&panel, "LabelCompareSet", 226, 124, 54, QStringLiteral("Compare:"));
    w.CompareSet = AddSelector(&panel, "ComboBoxCompareSet", 282, 121, 105, "Comparison set (B)");
    for (const char* name : kListenSetNames)
        w.CompareSet->addItem(ToQt(name));

    w.Drawbars = Place(new DrawbarBank(&panel), "ListenDrawbars", 8, 148, 230, 140,
                       "Drawbars 16' to 1' of the manual: 0 in, 8 all out");
    AddLabel(&panel, "LabelRegistration", 250, 154, 238, QStringLiteral("Registration"));
    w.Registration = Place(new QLineEdit(&panel), "EditRegistration", 250, 170, 84, 21,
                           "Registration: nine drawbar positions 0 to 8, 16' first");
    // setValidator does not take ownership; the line edit as parent deletes the validator.
    w.Registration->setValidator(new DrawbarDigits(w.Registration));
    // Must agree with kManualDrawbarCount in the validator. A longer paste is cut to this length
    // before it is validated.
    w.Registration->setMaxLength(9);
    w.Presets = AddSelector(&panel, "ComboBoxPreset", 340, 170, 104, "Registration presets");
    w.Presets->setPlaceholderText(QStringLiteral("Presets"));
    for (const char* preset : kRegistrationPresets)
        w.Presets->addItem(ToQt(preset));
    // No preset is chosen at first; the placeholder shows only while the index is -1.
    w.Presets->setCurrentIndex(-1);

    AddLabel(&panel, "LabelVolume", 250, 208, 48, QStringLiteral("Volume"));
    w.Volume = Place(new QSlider(Qt::Horizontal, &panel), "SliderVolume", 300, 207, 144, 17, "Volume");
    // Qt's default maximum is 99, so the range is widened to reach 100.
    w.Volume->setRange(0, 100);
    w.Volume->setValue(50);
    w.ClipLight = Place(new LevelLight(&panel), "ListenClipLight", 452, 208, 14, 14,
                        "Lit when the limiter kept the sound below full scale: what you hear then is "
                        "softer than the taper");
    AddLabel(&panel, "LabelDrawbarLaw", 250, 266, 48, QStringLiteral("Drawbars"));
    w.DrawbarLaw = AddSelector(&panel, "ComboBoxDrawbarLaw", 300, 263, 144,
                               "How the drawbars' positions set their gains: the organ's 3 dB a step, or setBfree's "
                               "linear position / 8");
    // Relative to position 8, position 4 is four steps down by this law, -12 dB or a gain of about
    // 0.25; by the linear law it is 4 / 8 = 0.5.
    w.DrawbarLaw->addItem(QStringLiteral("organ, -3 dB a step"));
    w.DrawbarLaw->addItem(QStringLiteral("linear, as setBfree"));
    AddLabel(&panel, "LabelOutput", 250, 238, 48, QStringLiteral("Output"));
    w.Output = AddSelector(&panel, "ComboBoxOutput", 300, 235, 80,
                           "Audio output: the default device, or JACK while its server runs");
    w.Output->addItem(QStringLiteral("Default"));
    w.Output->addItem(QStringLiteral("JACK"));

    w.Curve = Place(new EvennessCurve(&panel), "ListenCurve", 8, 286, 480, 220,
                    "Evenness: A-weighted level of every key for the registration, A and B");
    w.Spread = AddLabel(&panel, "LabelSpread", 8, 510, 480, QString());
    SetHint(w.Spread, "Spread: loudest minus softest key");

    w.ExportSetBfree = AddButton(&panel, "ButtonExportSetBfree", 8, 538, 137, "Export for setBfree\u2026",
                                 "Write the taper of the shown set as a setBfree configuration file");
    w.ExportNote = AddLabel(&panel, "LabelExportSetBfree", 152, 541, 336,
                            QStringLiteral("The shown set's taper for setBfree, the tonewheel organ: setBfree -c FILE"));
    // AddLabel made this one line high. Wrapped, it gets 56 pixels, ending at y = 597, just above
    // the measuring controls at 600. Top alignment keeps a short note level with the button.
    w.ExportNote->setWordWrap(true);
    w.ExportNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    w.ExportNote->resize(336, 56);

    // Set up without Place, so no font is set on it here.
    w.Measure = new MeasureControls(&panel);
    w.Measure->setObjectName(QStringLiteral("ListenMeasure"));
    w.Measure->setGeometry(8, 600, MeasureControls::kWidth, MeasureControls::kHeight);
    SetHint(w.Measure, "Measure a recording and set it beside the set heard");

    w.AudioStatus = AddLabel(&panel, "LabelAudioStatus", 8, 682, 480, QString());
    return w;
}

// Needs the struct BuildListenPanelLayout returned, as it reads w.Panel. Call it once: a second
// call would add another pair of widgets under the same names.
void AddListenDeviceControls(ListenWidgets& w)
{
    QWidget& panel = *w.Panel;
    w.ConnectJack = Place(new QCheckBox(QStringLiteral("Auto-connect"), &panel), "CheckBoxConnectJack", 388, 237, 100,
                          17, "JACK: out_left and out_right connected to the first two playback ports; off, they are "
                              "left to a patchbay");
    w.ConnectJack->setChecked(true);
    // With no hint of its own, the pointer over its bare area gets the panel's.
    w.Midi = Place(new MidiControls(&panel), "MidiControls", 8, 650, MidiControls::kWidth, MidiControls::kHeight,
                   nullptr);
    // Children added to a parent that is already visible stay hidden until shown explicitly.
    w.ConnectJack->show();
    w.Midi->show();
}

}  // namespace zr7
