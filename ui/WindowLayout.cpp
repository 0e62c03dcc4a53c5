/*
 * Builds the main window's widgets at fixed pixel positions and hands back pointers to those the
 * owner works with. BuildWindowLayout makes the frames, the tabs with the first page filled, the
 * sliders, the graph and the save area. BuildTaperPage and BuildToolsPage fill the other two pages
 * later through the same WindowWidgets, so they need the sheets it holds. Controls are named as
 * they are made, and SetWindowTabOrder finds them by those names, so it has to run again after a
 * page is filled. Slider ranges, field contents and signal connections are not set here.
 */
#include "ui/WindowLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <vector>

#include "core/DesignerState.h"
#include "graph/Colours.h"
#include "ui/DrawingBoxWidget.h"
#include "ui/GridView.h"
#include "ui/QtText.h"
#include "ui/SelectorBox.h"
#include "ui/UiFonts.h"

namespace zr7 {

namespace {

const char* const kGeneratorGridHint = "Edit TG levels (mV pp) in table or by dragging points in graph";
const char* const kTaperGridHint = "Calculated Tapering Levels (read only), select age by clicking column";
const char* const kFrameHint = "Generator/Tapering graph - move TG points with mouse";
const char* const kRangeHint = "Capacitor dielectric loss/gain - Warning: discards all changes!";
const char* const kVarianceHint = "Randomness of capacitor deviation - Warning: discards all changes!";
const char* const kTgFieldHint = "TG Level at highlighted position ";

// The columns of both level grids: together 321 pixels, in grids placed 349 wide. The settings
// grid's two columns take 152 + 66 = 218 of its 222.
const std::vector<int> kLevelGridWidths{38, 45, 40, 40, 40, 40, 43, 35};
const std::vector<int> kSettingsGridWidths{152, 66};


// Changes one role and keeps the rest of the widget's palette. The role gets the colour in all of
// the palette's groups, so the text keeps it while the window is inactive or the widget disabled.
void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

// Takes and returns the widget as its own type, so that a call can wrap the constructor and its
// result goes into a typed field without a cast. The position is in the parent's coordinates: the
// window's, or the sheet's for a control on a page. The name has to be the one used in the tab
// order and in the table of user actions.
template <typename Widget>
Widget* Place(Widget* widget, const char* name, int x, int y, int width, int height, const QFont& font)
{
    widget->setObjectName(ToQt(name));
    widget->setGeometry(x, y, width, height);
    widget->setFont(font);
    return widget;
}

// A label has no size in the layout, only its top left corner: it takes the size of its text. An
// invalid colour, the default, leaves the palette's own.
QLabel* AddLabel(QWidget* parent, const char* name, int x, int y, const char* text, const QFont& font,
                 const QColor& colour = QColor())
{
    auto* label = new QLabel(parent);
    label->setObjectName(ToQt(name));
    // Shown letter for letter; Qt would otherwise guess from the text whether it is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(ToQt(text));
    label->setFont(font);
    if (colour.isValid())
        SetColour(label, QPalette::WindowText, colour);
    label->move(x, y);
    // Comes after the text and the font, since both decide the size; a label measured earlier
    // could cut its text off.
    label->adjustSize();
    return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, int x, int y, int width, int height, const char* text,
                       const QFont& font, const char* hint = nullptr)
{
    auto* button = Place(new QPushButton(ToQt(text), parent), name, x, y, width, height, font);
    // In a dialog, Enter presses a button that is auto-default; this one is pressed by Enter only
    // if it is made the default on purpose.
    button->setAutoDefault(false);
    if (hint)
        SetHint(button, hint);
    return button;
}

QLineEdit* AddEdit(QWidget* parent, const char* name, int x, int y, int width, int height, const char* hint = nullptr)
{
    auto* edit = Place(new QLineEdit(parent), name, x, y, width, height, BoldFont());
    if (hint)
        SetHint(edit, hint);
    return edit;
}

// Sliders are scroll bars of one size, 153 x 17. Their range and value stay at Qt's defaults until
// set elsewhere.
QScrollBar* AddSlider(QWidget* parent, const char* name, int x, int y, const char* hint)
{
    auto* bar = Place(new QScrollBar(Qt::Horizontal, parent), name, x, y, 153, 17, RegularFont());
    // A scroll bar takes no focus by default. With this policy a click or the Tab key gives it the
    // focus, which the arrow keys need, and it can have its place in the tab order.
    bar->setFocusPolicy(Qt::StrongFocus);
    SetHint(bar, hint);
    return bar;
}

// A framed panel drawn as a sunken box behind the controls placed on it.
QFrame* AddBevel(QWidget* parent, const char* name, int x, int y, int width, int height)
{
    auto* frame = Place(new QFrame(parent), name, x, y, width, height, RegularFont());
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
    SetHint(frame, kFrameHint);
    // Puts the frame beneath every sibling that exists by now, so it covers no control even if it
    // is made after them.
    frame->lower();
    return frame;
}

// The entries are not filled in here. The list itself is made when it first opens (see
// SelectorBox).
QComboBox* AddSelector(QWidget* parent, const char* name, int x, int y, const char* hint)
{
    auto* combo = Place(new SelectorBox(parent), name, x, y, 105, 21, BoldFont());
    combo->setEditable(false);
    combo->setMaxVisibleItems(11);
    SetHint(combo, hint);
    return combo;
}

void BuildTablesArea(QWidget* window, DesignerState& s, WindowWidgets& w)
{
    // The pages inherit this bold face from the tab widget, so a control on a page shows in the
    // regular one only because it is given that font itself.
    w.Pages = Place(new QTabWidget(window), "PageControl1", 8, 8, 569, 345, BoldFont());
    SetHint(w.Pages, "Edit TG Levels");

    // Made without a parent, as the other two sheets are: addTab takes each of them over at the
    // end of this function.
    auto* generatorSheet = new QWidget;
    generatorSheet->setObjectName("TabSheet1");
    w.GeneratorGrid = Place(new GridView(s.GeneratorTable, GridView::Kind::Editable, kLevelGridWidths, generatorSheet),
                           "StringGridGeneratorLevels", 3, 5, 349, 308, RegularFont());
    SetHint(w.GeneratorGrid, kGeneratorGridHint);
    AddLabel(generatorSheet, "Label1", 368, 8, "Generator Levels", HeadingFont());
    AddLabel(generatorSheet, "Label3", 368, 24, "Default: GeneratorLevels.csv", RegularFont());
    AddLabel(generatorSheet, "Label25", 368, 48, "File loaded", RegularFont());
    w.LoadedFileField = Place(new QPlainTextEdit(generatorSheet), "Memo1", 368, 64, 185, 57, RegularFont());
    // Without scroll bars the whole 185 x 57 field is left to the text; longer text can still be
    // scrolled with the cursor.
    w.LoadedFileField->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w.LoadedFileField->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A text field draws its text in the Text role, where a label uses WindowText and a button
    // ButtonText.
    SetColour(w.LoadedFileField, QPalette::Text, kLoadedFileText);
    w.ResetDefaults = AddButton(generatorSheet, "ButtonResetDefaults", 368, 136, 89, 25, "Reset Default", BoldFont(),
              "Load default generator level CSV file and discard all changes");
    w.LoadCustom = AddButton(generatorSheet, "ButtonLoadCustom", 464, 136, 89, 25, "Load Custom", BoldFont(),
              "Load custom generator level CSV file and discard all changes");
    w.SaveCustom = AddButton(generatorSheet, "Button4", 464, 168, 89, 25, "Save Custom", BoldFont(), "Save edited TG table to CSV file");

    // The other two pages get their controls when first shown
    // (BuildTaperPage, BuildToolsPage): the window shows neither at start.
    w.TaperSheet = new QWidget;
    w.TaperSheet->setObjectName("TabSheet2");
    SetHint(w.TaperSheet, "Show LC Filter Variance/Tapering");

    w.ToolsSheet = new QWidget;
    w.ToolsSheet->setObjectName("TabSheet3");

    const std::vector<std::string>& captions = s.Pages.Captions();
    // The order here gives the pages their indexes: 0 generator levels, 1 tapering levels, 2
    // tools. It has to match the order of the captions.
    QWidget* sheets[] = {generatorSheet, w.TaperSheet, w.ToolsSheet};
    // A missing caption gives a tab without a title instead of a read past the end: with two
    // captions, the third tab (i = 2) gets an empty one.
    for (size_t i = 0; i < 3; ++i)
        w.Pages->addTab(sheets[i], i < captions.size() ? ToQt(captions[i]) : QString());
}

// Three blocks, 96 pixels apart (labels at 16, 112 and 208), each with a range slider above a
// variance slider. In Sliders the ranges have the even indexes and the variances the odd ones: 0
// and 1 for 1955, 2 and 3 for 1961, 4 and 5 for Recap. Code that goes by index relies on this
// order.
void BuildSliderArea(QWidget* window, WindowWidgets& w)
{
    AddLabel(window, "Label6", 608, 16, "Range 1955", RegularFont());
    AddLabel(window, "Label14", 672, 16, "-  0 +", RegularFont());
    w.Sliders[0] = AddSlider(window, "Range1955", 608, 36, kRangeHint);
    AddLabel(window, "Label9", 608, 56, "Variance 1955", RegularFont());
    w.Sliders[1] = AddSlider(window, "Variance1955", 608, 76, kVarianceHint);
    AddLabel(window, "Label7", 608, 112, "Range 1961", RegularFont());
    AddLabel(window, "Label15", 672, 112, "-  0 +", RegularFont());
    w.Sliders[2] = AddSlider(window, "Range1961", 608, 132, kRangeHint);
    AddLabel(window, "Label10", 608, 152, "Variance 1961", RegularFont());
    w.Sliders[3] = AddSlider(window, "Variance1961", 608, 172, kVarianceHint);
    AddLabel(window, "Label8", 608, 208, "Range Recap", RegularFont());
    AddLabel(window, "Label13", 672, 208, "-  0 +", RegularFont());
    w.Sliders[4] = AddSlider(window, "RangeRecap", 608, 228, kRangeHint);
    AddLabel(window, "Label11", 608, 248, "Variance Recap", RegularFont());
    w.Sliders[5] = AddSlider(window, "VarianceRecap", 608, 268, kVarianceHint);
    // The one control whose hint also pops up.
    w.Sliders[5]->setToolTip(ToQt(kVarianceHint));
    AddLabel(window, "Label23", 608, 298, "Warning: Slider move", RegularFont());
    AddLabel(window, "Label26", 608, 314, "will discard all manual changes", RegularFont());
    AddLabel(window, "Label24", 608, 330, "made in Generator Table!", RegularFont());
}

void BuildGraphArea(QWidget* window, WindowWidgets& w)
{
    // As large as the graph's bitmap, 481 x 297, so that a point of the widget is a pixel of the
    // graph. A new size here has to go with one there.
    w.DrawingBox = Place(new DrawingBoxWidget(window), "DrawingBox", 16, 368, 481, 297, RegularFont());
    AddLabel(window, "Label18", 512, 368, "Display Options", HeadingFont());
    w.ShowSet = AddSelector(window, "ComboBoxShowAge", 512, 392, "Graph display content selector, Tapering Levels column");
    w.DrawbarSelect = AddSelector(window, "ComboBoxDrawbarSelect", 512, 424, "Graph display content selector, single busbar or all");
    w.TgNumber = AddEdit(window, "EditTGnum", 512, 456, 57, 21, kTgFieldHint);
    // The label is enabled but drawn in the grey of disabled text. The colour is read once, here,
    // and does not follow a later change of the application's palette.
    AddLabel(window, "Label22", 576, 458, "TG#", BoldFont(), QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    w.TgLevel = AddEdit(window, "EditTGlevel", 512, 480, 57, 21, kTgFieldHint);
    AddLabel(window, "Label21", 576, 482, "Level", BoldFont(), kLevelLabel);

    // The legend: the set's points, then the nine manual drawbars (none for
    // the pedal).
    AddLabel(window, "Label27", 512, 504, "TG mV pp", HeadingFont(), kGraphSetColour);
    // In drawbar order, since the place in this table also picks the colour: an entry moved or put
    // in between would shift the colours of those after it.
    const char* const drawbarLabels[][2] = {
        {"Label28", "DB 16'"}, {"Label29", "DB 5 1/3'"}, {"Label30", "DB 8'"},     {"Label31", "DB 4'"},  {"Label32", "DB 2 2/3'"},
        {"Label33", "DB 2'"},  {"Label34", "DB 1 3/5'"}, {"Label35", "DB 1 1/3'"}, {"Label36", "DB 1'"},
    };
    int drawbar = 0;
    for (const auto& [name, text] : drawbarLabels) {
        // One line every 16 pixels: drawbar 0 stands at 520, drawbar 8 at 520 + 16 * 8 = 648,
        // still inside the frame that ends at 673.
        AddLabel(window, name, 512, 520 + 16 * drawbar, text, HeadingFont(), LegendColour(drawbar));
        ++drawbar;
    }
}

// Each set has a row with its button and, to the right, its scale field. Scales follows the rows:
// 0 for 1955, 1 for 1961, 2 for 1972 and 3 for Recap.
void BuildSaveArea(QWidget* window, WindowWidgets& w)
{
    w.SaveAll = AddButton(window, "Button5", 648, 374, 97, 25, "Save All", BoldFont(),
                                     "Write all level tapering files - will overwrite exisiting taper_level1..4.dat files!");
    SetColour(w.SaveAll, QPalette::ButtonText, kSaveAllText);
    AddLabel(window, "Label39", 653, 405, "Warning: Scale above 1.0", RegularFont());
    AddLabel(window, "Label40", 653, 417, "may cause distortions!", RegularFont());
    AddLabel(window, "Label5", 739, 436, "Scale", BoldFont());
    w.SaveTaper1955 = AddButton(window, "ButtonSaveTaper", 648, 453, 82, 25, "Save 1955 (1)", RegularFont(),
              "Write 1955 level tapering file (default tapering_levels1.dat)");
    w.Scales[0] = AddEdit(window, "EditScale1", 736, 455, 41, 21);
    w.SaveTaper1961 = AddButton(window, "Button1", 648, 484, 82, 25, "Save 1961 (2)", RegularFont(),
              "Write 1961 level tapering file (default tapering_levels2.dat)");
    w.Scales[1] = AddEdit(window, "EditScale2", 736, 488, 41, 21);
    AddLabel(window, "Label16", 648, 515, "1972 set has TG levels", RegularFont());
    AddLabel(window, "Label17", 648, 531, "with no variance applied", RegularFont());
    // The object names do not follow the rows: Button3 saves the third set and Button2 the fourth,
    // while Button1 saves the second. The table of user actions finds the handlers by these names,
    // so renaming one here would part the button from its action.
    w.SaveTaper1972 = AddButton(window, "Button3", 648, 550, 82, 25, "Save 1972 (3)", RegularFont(),
              "Write 1972 factory level tapering file (default tapering_levels3.dat)");
    w.Scales[2] = AddEdit(window, "EditScale3", 736, 554, 41, 21);
    w.SaveTaperRecap = AddButton(window, "Button2", 648, 581, 82, 25, "Save Recap (4)", RegularFont(),
              "Write Recapped level tapering file (default tapering_levels4.dat)");
    w.Scales[3] = AddEdit(window, "EditScale4", 736, 585, 41, 21);
    AddLabel(window, "Label2", 648, 616, "Test Level 80 Taper", RegularFont());
    w.SaveTest = AddButton(window, "ButtonSaveTest", 648, 635, 97, 25, "Save Const Taper", RegularFont(),
              "Write Test Level Tapering file, similar to Model A (no tapering, constant levels)");
}

}  // namespace

// The fields for the controls of the other two pages are not filled here: TaperGrid,
// FilterCorrection, FilterFactor and CalcTaper come with BuildTaperPage, FirConvert and
// SettingsGrid with BuildToolsPage. The widgets belong to their Qt parents, so the pointers
// returned are good only while the window lives.
WindowWidgets BuildWindowLayout(QWidget& window, DesignerState& state)
{
    WindowWidgets w;
    window.setFont(RegularFont());
    // The frames first, so that every control lies above them.
    AddBevel(&window, "Bevel3", 584, 8, 209, 345);
    // The frames do not overlap, so their order among themselves does not matter: this one ends at
    // x = 8 + 617 = 625, the next begins at 632.
    AddBevel(&window, "Bevel1", 8, 360, 617, 313);
    AddBevel(&window, "Bevel2", 632, 360, 161, 313);

    BuildTablesArea(&window, state, w);
    BuildSliderArea(&window, w);
    BuildGraphArea(&window, w);
    BuildSaveArea(&window, w);

    // Placed by hand like the rest: it begins at 678, below the frames that end at 673, and
    // reaches down to 700.
    w.StatusBar = Place(new QStatusBar(&window), "StatusBar", 0, 678, 801, 22, RegularFont());
    // The grip would offer to resize a window whose controls stay where they are.
    w.StatusBar->setSizeGripEnabled(false);
    return w;
}

namespace {

// A page that is shown already shows what is added to it only when told.
void ShowAddedControls(QWidget& sheet)
{
    // On a page that is not visible the new controls need nothing: they appear together with it,
    // as they have not been hidden explicitly.
    if (sheet.isVisible()) {
        // Only the sheet's own children: what lies inside a control appears with it, and showing
        // that too would bring up parts the control keeps hidden.
        for (QWidget* control : sheet.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            control->show();
    }
}

}  // namespace

// To be called once, after BuildWindowLayout: a second call would lay a second set of controls
// over the first and point the fields at the new ones. The controls join the focus chain at its
// end, so the tab order has to be set again afterwards.
void BuildTaperPage(WindowWidgets& w, DesignerState& state)
{
    QWidget* sheet = w.TaperSheet;
    w.TaperGrid = Place(new GridView(state.TaperTable, GridView::Kind::ReadOnly, kLevelGridWidths, sheet),
                        "StringGridTaperLevels", 3, 5, 349, 308, RegularFont());
    SetHint(w.TaperGrid, kTaperGridHint);
    AddLabel(sheet, "Label12", 368, 8, "Tapering Variance", HeadingFont());
    AddLabel(sheet, "Label4", 368, 24, "uses WiringData.csv", RegularFont());
    w.FilterCorrection = Place(new QCheckBox(ToQt("Enable ZR7.4 Filter Correction"), sheet), "CheckBoxFilterCorr", 368,
                               224, 169, 17, RegularFont());
    SetHint(w.FilterCorrection, "Enable pre-emphasis for old ZR7.4 busbar LC filter sim");
    AddLabel(sheet, "Label19", 368, 247, "Filter Correction Factor", RegularFont());
    AddLabel(sheet, "Label20", 368, 263, "applied on TG 36 to 72", RegularFont());
    w.FilterFactor = AddEdit(sheet, "EditFilterFac", 368, 282, 49, 21, "Gain per TG# down from 72, 60, 48");
    w.CalcTaper = AddButton(sheet, "ButtonCalcTaper", 423, 284, 49, 17, "Apply", RegularFont(),
                            "Re-calculate tapering levels on manual TG level change - Warning: discards all changes!");
    ShowAddedControls(*sheet);
}

// Like BuildTaperPage: once, after BuildWindowLayout, with the tab order set again afterwards. The
// page may already be visible.
void BuildToolsPage(WindowWidgets& w, DesignerState& state)
{
    QWidget* sheet = w.ToolsSheet;
    AddLabel(sheet, "Label38", 8, 8, "For ZR7 development purposes only!", RegularFont());
    w.FirConvert = AddButton(sheet, "ButtonFIRconvert", 8, 30, 75, 25, "FIR to DAT", BoldFont());
    AddLabel(sheet, "Label37", 8, 61, "Converts FIR coeffs text (.csv or .coe) to fir_coeff.dat file", RegularFont());
    AddLabel(sheet, "Label41", 8, 80, "Existing file will be overwritten!", RegularFont());
    AddLabel(sheet, "Label42", 320, 24, "Values read from ZR75_tapering.ini", RegularFont());
    w.SettingsGrid = Place(new GridView(state.SettingsTable, GridView::Kind::ReadOnly, kSettingsGridWidths, sheet),
                          "StringGrid1", 318, 43, 222, 250, RegularFont());
    SetHint(w.SettingsGrid, kTaperGridHint);
    ShowAddedControls(*sheet);
}

namespace {

// Whether a walk along the focus chain from the first control meets the
// controls in their order, every one of them.
bool FocusChainFollows(const std::vector<QWidget*>& controls)
{
    // With nothing to order the chain is right as it is; the lines below need a first control.
    if (controls.empty())
        return true;
    // The window and all its descendants: as many steps as one round of the chain can take. The
    // limit also ends the walk when part of the chain has closed into a loop that never reaches
    // the remaining controls.
    const qsizetype links = controls.front()->window()->findChildren<QWidget*>().size() + 1;
    size_t met = 1;
    QWidget* widget = controls.front();
    // Other widgets between the controls are passed over, but a control met too early does not
    // count. For the controls A, B, C and a chain A, C, B, window, there are 4 links: the walk
    // passes C, meets B, then the window and A, and ends with 2 of 3 met, so the answer is false.
    for (qsizetype step = 0; step < links && met < controls.size(); ++step) {
        widget = widget->nextInFocusChain();
        if (widget == controls[met])
            ++met;
    }
    return met == controls.size();
}

}  // namespace

// Keeps the hint as a property of the widget, not as its tool tip, so Qt does not pop it up by
// itself. A second call replaces the first hint.
void SetHint(QWidget* widget, const char* hint)
{
    widget->setProperty(kHintProperty, ToQt(hint));
}

// Can be called again whenever controls were added; it starts from the names each time and keeps
// nothing between calls. A control whose name is missing from the list is left wherever the chain
// has it.
void SetWindowTabOrder(QWidget& window)
{
    const char* const order[] = {
        "ComboBoxShowAge", "ComboBoxDrawbarSelect", "PageControl1",
        // Generator Levels
        "StringGridGeneratorLevels", "ButtonLoadCustom", "Button4", "ButtonResetDefaults", "Memo1",
        // Tapering Levels
        "StringGridTaperLevels", "CheckBoxFilterCorr", "EditFilterFac", "ButtonCalcTaper",
        // Tools
        "ButtonFIRconvert", "StringGrid1",
        // back on the window
        "EditTGlevel", "EditTGnum", "Button3", "ButtonSaveTest", "Button2", "Button1", "ButtonSaveTaper",
        "VarianceRecap", "Variance1961", "Variance1955", "RangeRecap", "Range1961", "Range1955", "Button5",
        "EditScale1", "EditScale2", "EditScale3", "EditScale4",
        // the listening panel
        "ButtonListenHelp", "ButtonHidePanel", "ListenKeyboard", "ButtonHold", "ButtonAllOff", "ButtonHearA",
        "ButtonHearB", "ButtonPlayRun", "EditNoteLength", "ComboBoxHearSet", "ComboBoxCompareSet", "ListenDrawbars",
        "EditRegistration", "ComboBoxPreset", "SliderVolume", "ComboBoxOutput", "CheckBoxConnectJack",
        "ComboBoxDrawbarLaw", "ButtonExportSetBfree", "ButtonMeasureRecording", "ButtonCancelMeasure",
        "ButtonTakeIntoSet", "CheckBoxMidi", "ComboBoxMidiSource", "ComboBoxMidiChannel"};
    // Controls of a page not built yet are left out; the order is set again
    // when they come. The window's widgets are looked through once, not
    // once for each name.
    QHash<QString, QWidget*> byName;
    // The search goes through all levels, so it also finds the controls on the pages. Of several
    // widgets with one name the first found is kept.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->objectName().isEmpty() && !byName.contains(widget->objectName()))
            byName.insert(widget->objectName(), widget);
    }
    std::vector<QWidget*> controls;
    for (const char* name : order) {
        // A name without a widget gives a null pointer and is skipped, so the controls before and
        // after it become neighbours.
        if (QWidget* widget = byName.value(ToQt(name)))
            controls.push_back(widget);
    }
    // A control made later sits at the chain's end, and Qt moves a control
    // together with the children that follow it: one pass over many new
    // controls can close part of the chain into a loop of its own. The pass
    // is repeated until a walk along the chain meets the controls in order.
    for (int pass = 0; pass < 4 && !FocusChainFollows(controls); ++pass) {
        // Links each control to the one before it: A, B, C take the calls (A, B) and (B, C). The
        // chain is checked before each pass, so one that is already in order is not touched, and
        // after the fourth pass it is left as it stands.
        for (size_t i = 1; i < controls.size(); ++i)
            QWidget::setTabOrder(controls[i - 1], controls[i]);
    }
}

}  // namespace zr7
