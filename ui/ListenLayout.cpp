/*
 * Builds the page's controls at fixed pixel positions and hands back plain pointers to them. The
 * small helpers give each control its object name, geometry, font and hint, and BuildListenLayout
 * calls them row by row from the top down. The page owns the controls as their Qt parent, so the
 * pointers in ListenWidgets hold only as long as it lives. No signals are connected here: starting
 * values are set before ListenPage binds its handlers, which therefore do not hear of them.
 */
#include "ui/ListenLayout.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>

#include "graph/LevelPlots.h"
#include "ui/EvennessCurve.h"
#include "ui/KeyboardStrip.h"
#include "ui/QtText.h"
#include "ui/UiFonts.h"
#include "ui/WindowLayout.h"

namespace zr7 {

namespace {

// Indexed by drawbar number, 0 to 8, the same order as ListenWidgets::Drawbars.
constexpr const char* kDrawbarNames[] = {"16'", "5⅓'", "8'", "4'", "2⅔'", "2'", "1⅗'", "1⅓'", "1'"};


// Returns the widget with its own type, so that a caller can create, place and keep it in one
// expression. A null hint leaves the widget without one.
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

// The size is fitted to the text given here and does not follow later changes, so labels that are
// filled in later get a fixed width from the caller.
QLabel* AddLabel(QWidget* parent, const char* name, int x, int y, const QString& text, const QFont& font = RegularFont())
{
    auto* label = new QLabel(parent);
    label->setObjectName(ToQt(name));
    // Set before the text, so that Qt does not take anything in it for markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(font);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, int x, int y, int width, const char* text, const char* hint)
{
    auto* button = Place(new QPushButton(ToQt(text), parent), name, x, y, width, 21, hint);
    // Keeps Enter, pressed elsewhere in a dialog, from clicking the button.
    button->setAutoDefault(false);
    return button;
}

QComboBox* AddSelector(QWidget* parent, const char* name, int x, int y, int width, const char* hint)
{
    auto* combo = Place(new QComboBox(parent), name, x, y, width, 21, hint);
    combo->setEditable(false);
    return combo;
}

// A drawbar as a vertical slider, pulled out downwards as on the organ, its
// handle in the drawbar's colour.
QSlider* AddDrawbar(QWidget* parent, int drawbar, int x, int y)
{
    const std::string name = "SliderDrawbar" + std::to_string(drawbar);
    auto* slider = Place(new QSlider(Qt::Vertical, parent), name.c_str(), x, y, 16, 96,
                         "Drawbars 16' to 1' of the manual: 0 in, 8 all out (-3 dB a step)");
    slider->setRange(0, 8);
    // Qt's default page step of 10 would carry a click in the groove across the whole range of 0
    // to 8.
    slider->setPageStep(1);
    // A vertical slider normally has its minimum at the bottom. Inverting the appearance puts 0 at
    // the top, and inverting the controls turns the keys and the wheel round to match.
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    slider->setStyleSheet(QStringLiteral("QSlider::groove:vertical { background: #101010; width: 4px; }"
                                         "QSlider::sub-page:vertical { background: %1; width: 4px; }"
                                         "QSlider::add-page:vertical { background: #101010; }"
                                         "QSlider::handle:vertical { background: %1; border: 1px solid #404040;"
                                         " height: 9px; margin: 0 -6px; }")
                              .arg(DrawbarColor(drawbar).name()));
    // The label is made at x 0 first because its width is known only once it has its text. It is
    // then centred on x + 8, the middle of the 16 pixel slider: at x 10, a label 20 wide starts at
    // 18 - 10 = 8.
    const std::string labelName = "LabelDrawbar" + std::to_string(drawbar);
    QLabel* label = AddLabel(parent, labelName.c_str(), 0, y + 98, ToQt(kDrawbarNames[drawbar]), SmallFont());
    label->move(x + 8 - label->width() / 2, y + 98);
    return slider;
}

}  // namespace

// Kept apart from BuildListenLayout because ListenPage's constructor calls it, while the controls
// are made later.
void NameListenPage(QWidget& page)
{
    page.setObjectName("TabSheet4");
    SetHint(&page, "Hear the taper with the levels as they stand");
}

ListenWidgets BuildListenLayout(QWidget& page)
{
    ListenWidgets w;
    w.Page = &page;

    // The extra pixel holds the last white key's right edge: 15 * 36 + 1 = 541.
    w.Keyboard = Place(new KeyboardStrip(&page), "ListenKeyboard", 8, 4, KeyboardStrip::kWhiteKeyWidth * 36 + 1, 52,
                       "Keys C2 to C7: hold with the mouse, or play Z S X D C ... and Q 2 W 3 E ...; "
                       "Page Up/Down: octave, Space: A/B");

    // The ninth drawbar starts at 10 + 22 * 8 = 186 and ends at 202, in line with the preset
    // selector below.
    for (int drawbar = 0; drawbar < 9; ++drawbar)
        w.Drawbars[static_cast<size_t>(drawbar)] = AddDrawbar(&page, drawbar, 10 + 22 * drawbar, 64);
    w.Registration = Place(new QLineEdit(&page), "EditRegistration", 8, 184, 84, 21,
                           "Registration: nine drawbar positions 0 to 8, 16' first");
    // Fewer than nine digits have to pass as well: QLineEdit withholds editingFinished on Enter
    // while its validator finds the text unacceptable, and ListenPage uses that signal to deal
    // with unfinished digits. The line edit owns the validator.
    w.Registration->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-8]{0,9}")), w.Registration));
    w.Registration->setMaxLength(9);
    w.Presets = AddSelector(&page, "ComboBoxPreset", 98, 184, 104, "Registration presets");
    w.Presets->setPlaceholderText(QStringLiteral("Presets"));
    for (const char* preset : kRegistrationPresets)
        w.Presets->addItem(ToQt(preset));
    // Index -1 means that no preset is chosen and shows the placeholder text.
    w.Presets->setCurrentIndex(-1);

    // The curve, the spread label and the rows below end at x 557, here 214 + 343.
    w.Curve = Place(new EvennessCurve(&page), "ListenCurve", 214, 62, 343, 146,
                    "Evenness: A-weighted level of every key for the registration, A and B");
    w.Spread = AddLabel(&page, "LabelSpread", 214, 212, QString());
    w.Spread->setFixedWidth(343);
    SetHint(w.Spread, "Spread: loudest minus softest key");

    AddLabel(&page, "LabelHearSet", 8, 240, QStringLiteral("Hear"));
    w.HearSet = AddSelector(&page, "ComboBoxHearSet", 44, 237, 105, "Set to hear (A)");
    // This extra first item moves set n to index n + 1, which ListenPage takes off again. The
    // comparison selector has no such item, so there the index is the set.
    w.HearSet->addItem(QStringLiteral("Window's set"));
    for (const char* name : kListenSetNames)
        w.HearSet->addItem(ToQt(name));
    AddLabel(&page, "LabelCompareSet", 160, 240, QStringLiteral("Compare"));
    w.CompareSet = AddSelector(&page, "ComboBoxCompareSet", 214, 237, 105, "Comparison set (B)");
    for (const char* name : kListenSetNames)
        w.CompareSet->addItem(ToQt(name));
    w.HearA = AddButton(&page, "ButtonHearA", 326, 237, 26, "A", "Hear the set to hear (A); Space switches");
    w.HearB = AddButton(&page, "ButtonHearB", 354, 237, 26, "B", "Hear the comparison set (B); Space switches");
    w.SetSwitch = new QButtonGroup(&page);
    // Checking one button unchecks the other, so ListenPage needs to listen to only one of them.
    w.SetSwitch->setExclusive(true);
    for (QPushButton* button : {w.HearA, w.HearB}) {
        button->setCheckable(true);
        w.SetSwitch->addButton(button);
    }
    w.HearA->setChecked(true);
    w.PlayRun = AddButton(&page, "ButtonPlayRun", 392, 237, 80, "Play run",
                          "Play C2 to C7 one after another; again to stop");
    w.PlayRun->setCheckable(true);
    w.NoteLength = Place(new QDoubleSpinBox(&page), "EditNoteLength", 478, 237, 79, 21, "Note length of the run");
    w.NoteLength->setRange(0.05, 2.0);
    w.NoteLength->setSingleStep(0.05);
    w.NoteLength->setDecimals(2);
    w.NoteLength->setValue(0.4);
    w.NoteLength->setSuffix(QStringLiteral(" s"));

    AddLabel(&page, "LabelVolume", 8, 268, QStringLiteral("Volume"));
    w.Volume = Place(new QSlider(Qt::Horizontal, &page), "SliderVolume", 58, 267, 108, 17, "Volume");
    w.Volume->setRange(0, 100);
    // The middle, which ListenPage divides by 50 to get a volume of 1.
    w.Volume->setValue(50);
    AddLabel(&page, "LabelOutput", 178, 268, QStringLiteral("Output"));
    w.Output = AddSelector(&page, "ComboBoxOutput", 228, 265, 80,
                           "Audio output: the default device, or JACK while its server runs");
    // The order counts: ListenPage takes index 1 for JACK and any other for the default device.
    w.Output->addItem(QStringLiteral("Default"));
    w.Output->addItem(QStringLiteral("JACK"));
    w.AudioStatus = AddLabel(&page, "LabelAudioStatus", 318, 268, QString());
    w.AudioStatus->setFixedWidth(239);

    w.ExportSetBfree = AddButton(&page, "ButtonExportSetBfree", 8, 293, 137, "Export for setBfree\u2026",
                                 "Write the taper of the shown set as a setBfree configuration file");
    AddLabel(&page, "LabelExportSetBfree", 152, 296,
             QStringLiteral("The shown set's taper for setBfree, the tonewheel organ: setBfree -c FILE"));
    return w;
}

}  // namespace zr7
