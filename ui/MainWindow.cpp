#include "ui/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <initializer_list>

#include "calc/NumberText.h"
#include "ui/ControlBindings.h"
#include "ui/DrawingBoxWidget.h"
#include "ui/EditHistory.h"
#include "ui/FileDialogBinding.h"
#include "ui/FirstFrameExit.h"
#include "ui/GridView.h"
#include "ui/Tapering.h"
#include "ui/UiFonts.h"

namespace zr7 {

namespace {

const char* const kHintProperty = "zr7Hint";

const char* const kGeneratorGridHint = "Edit TG levels (mV pp) in table or by dragging points in graph";
const char* const kTaperGridHint = "Calculated Tapering Levels (read only), select age by clicking column";
const char* const kFrameHint = "Generator/Tapering graph - move TG points with mouse";
const char* const kRangeHint = "Capacitor dielectric loss/gain - Warning: discards all changes!";
const char* const kVarianceHint = "Randomness of capacitor deviation - Warning: discards all changes!";
const char* const kTgFieldHint = "TG Level at highlighted position ";

const std::vector<int> kLevelGridWidths{38, 45, 40, 40, 40, 40, 43, 35};
const std::vector<int> kSettingsGridWidths{152, 66};

const QFont& Regular()
{
    static const QFont font = UiFont(11, false);
    return font;
}

const QFont& Bold()
{
    static const QFont font = UiFont(11, true);
    return font;
}

const QFont& Heading()
{
    static const QFont font = UiFont(13, true);
    return font;
}

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

void SetHint(QWidget* widget, const char* hint)
{
    widget->setProperty(kHintProperty, Text(hint));
}

void SetColor(QWidget* widget, QPalette::ColorRole role, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int x, int y, int width, int height, const QFont& font)
{
    widget->setObjectName(Text(name));
    widget->setGeometry(x, y, width, height);
    widget->setFont(font);
    return widget;
}

QLabel* AddLabel(QWidget* parent, const char* name, int x, int y, const char* text, const QFont& font,
                 const QColor& color = QColor())
{
    auto* label = new QLabel(parent);
    label->setObjectName(Text(name));
    label->setTextFormat(Qt::PlainText);
    label->setText(Text(text));
    label->setFont(font);
    if (color.isValid())
        SetColor(label, QPalette::WindowText, color);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, int x, int y, int width, int height, const char* text,
                       const QFont& font, const char* hint = nullptr)
{
    auto* button = Place(new QPushButton(Text(text), parent), name, x, y, width, height, font);
    button->setAutoDefault(false);
    if (hint)
        SetHint(button, hint);
    return button;
}

QLineEdit* AddEdit(QWidget* parent, const char* name, int x, int y, int width, int height, const char* hint = nullptr)
{
    auto* edit = Place(new QLineEdit(parent), name, x, y, width, height, Bold());
    if (hint)
        SetHint(edit, hint);
    return edit;
}

QScrollBar* AddSlider(QWidget* parent, const char* name, int x, int y, const char* hint)
{
    auto* bar = Place(new QScrollBar(Qt::Horizontal, parent), name, x, y, 153, 17, Regular());
    bar->setFocusPolicy(Qt::StrongFocus);
    SetHint(bar, hint);
    return bar;
}

// A framed panel drawn as a sunken box behind the controls placed on it.
QFrame* AddBevel(QWidget* parent, const char* name, int x, int y, int width, int height)
{
    auto* frame = Place(new QFrame(parent), name, x, y, width, height, Regular());
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
    SetHint(frame, kFrameHint);
    frame->lower();
    return frame;
}

QComboBox* AddSelector(QWidget* parent, const char* name, int x, int y, const char* hint)
{
    auto* combo = Place(new QComboBox(parent), name, x, y, 105, 21, Bold());
    combo->setEditable(false);
    combo->setMaxVisibleItems(11);
    SetHint(combo, hint);
    return combo;
}

}  // namespace

MainWindow::MainWindow(TForm5& form, QWidget* parent)
    : QWidget(parent),
      form_(form),
      history_(std::make_unique<EditHistory>(form.State.GeneratorTable,
                                             [this] { form_.Act([this] { form_.RefreshRestoredLevels(); }); }))
{
    setWindowTitle(Text("ZR7 Tapering Designer"));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(Regular());

    // The frames first, so that every control lies above them.
    AddBevel(this, "Bevel3", 584, 8, 209, 345);
    AddBevel(this, "Bevel1", 8, 360, 617, 313);
    AddBevel(this, "Bevel2", 632, 360, 161, 313);

    BuildTablesArea();
    BuildSliderArea();
    BuildGraphArea();
    BuildSaveArea();

    statusBar_ = Place(new QStatusBar(this), "StatusBar", 0, 678, 801, 22, Regular());
    statusBar_->setSizeGripEnabled(false);

    BindModels();
    BindForm();
    BindHistory();
    SetTabOrder();
    qApp->installEventFilter(this);
    // The first frame with data is the first that shows the graph.
    ExitAfterFirstFrameIfAsked(*this, [this] { return !drawingBox_->Image().isNull(); });
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    // The form outlives the window: nothing it calls may reach it any more.
    form_.ShowWindow = nullptr;
    form_.ProcessMessages = nullptr;
    form_.Graph.OnShow = nullptr;
    form_.State.OpenDialog1.Run = [](FileDialog& dialog) { return RunQtFileDialog(nullptr, dialog); };
    form_.State.SaveDialog1.Run = [](FileDialog& dialog) { return RunQtFileDialog(nullptr, dialog); };
    form_.Errors.Show = [](const std::string& caption, const std::string& text) {
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(text),
                        QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
}

// ---- Layout ------------------------------------------------------------------

void MainWindow::BuildTablesArea()
{
    DesignerState& s = form_.State;
    pages_ = Place(new QTabWidget(this), "PageControl1", 8, 8, 569, 345, Bold());
    SetHint(pages_, "Edit TG Levels");

    auto* sheet1 = new QWidget;
    sheet1->setObjectName("TabSheet1");
    generatorGrid_ = Place(new GridView(s.GeneratorTable, GridView::Kind::Editable, kLevelGridWidths, sheet1),
                           "StringGridGeneratorLevels", 3, 5, 349, 308, Regular());
    SetHint(generatorGrid_, kGeneratorGridHint);
    AddLabel(sheet1, "Label1", 368, 8, "Generator Levels", Heading());
    AddLabel(sheet1, "Label3", 368, 24, "Default: GeneratorLevels.csv", Regular());
    AddLabel(sheet1, "Label25", 368, 48, "File loaded", Regular());
    auto* memo = Place(new QPlainTextEdit(sheet1), "Memo1", 368, 64, 185, 57, Regular());
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetColor(memo, QPalette::Text, QColor(0x00, 0x80, 0x00));
    AddButton(sheet1, "ButtonResetDefaults", 368, 136, 89, 25, "Reset Default", Bold(),
              "Load default generator level CSV file and discard all changes");
    AddButton(sheet1, "ButtonLoadCustom", 464, 136, 89, 25, "Load Custom", Bold(),
              "Load custom generator level CSV file and discard all changes");
    AddButton(sheet1, "Button4", 464, 168, 89, 25, "Save Custom", Bold(), "Save edited TG table to CSV file");

    auto* sheet2 = new QWidget;
    sheet2->setObjectName("TabSheet2");
    SetHint(sheet2, "Show LC Filter Variance/Tapering");
    taperGrid_ = Place(new GridView(s.TaperTable, GridView::Kind::ReadOnly, kLevelGridWidths, sheet2),
                       "StringGridTaperLevels", 3, 5, 349, 308, Regular());
    SetHint(taperGrid_, kTaperGridHint);
    AddLabel(sheet2, "Label12", 368, 8, "Tapering Variance", Heading());
    AddLabel(sheet2, "Label4", 368, 24, "uses WiringData.csv", Regular());
    auto* check = Place(new QCheckBox(Text("Enable ZR7.4 Filter Correction"), sheet2), "CheckBoxFilterCorr", 368, 224,
                        169, 17, Regular());
    SetHint(check, "Enable pre-emphasis for old ZR7.4 busbar LC filter sim");
    AddLabel(sheet2, "Label19", 368, 247, "Filter Correction Factor", Regular());
    AddLabel(sheet2, "Label20", 368, 263, "applied on TG 36 to 72", Regular());
    AddEdit(sheet2, "EditFilterFac", 368, 282, 49, 21, "Gain per TG# down from 72, 60, 48");
    AddButton(sheet2, "ButtonCalcTaper", 423, 284, 49, 17, "Apply", Regular(),
              "Re-calculate tapering levels on manual TG level change - Warning: discards all changes!");

    auto* sheet3 = new QWidget;
    sheet3->setObjectName("TabSheet3");
    AddLabel(sheet3, "Label38", 8, 8, "For ZR7 development purposes only!", Regular());
    AddButton(sheet3, "ButtonFIRconvert", 8, 30, 75, 25, "FIR to DAT", Bold());
    AddLabel(sheet3, "Label37", 8, 61, "Converts FIR coeffs text (.csv or .coe) to fir_coeff.dat file", Regular());
    AddLabel(sheet3, "Label41", 8, 80, "Existing file will be overwritten!", Regular());
    AddLabel(sheet3, "Label42", 320, 24, "Values read from ZR75_tapering.ini", Regular());
    settingsGrid_ = Place(new GridView(s.SettingsTable, GridView::Kind::ReadOnly, kSettingsGridWidths, sheet3),
                          "StringGrid1", 318, 43, 222, 250, Regular());
    SetHint(settingsGrid_, kTaperGridHint);

    const std::vector<std::string>& captions = s.PageControl1.Captions();
    QWidget* sheets[] = {sheet1, sheet2, sheet3};
    for (size_t i = 0; i < 3; ++i)
        pages_->addTab(sheets[i], i < captions.size() ? QString::fromStdString(captions[i]) : QString());
}

void MainWindow::BuildSliderArea()
{
    AddLabel(this, "Label6", 608, 16, "Range 1955", Regular());
    AddLabel(this, "Label14", 672, 16, "-  0 +", Regular());
    AddSlider(this, "Range1955", 608, 36, kRangeHint);
    AddLabel(this, "Label9", 608, 56, "Variance 1955", Regular());
    AddSlider(this, "Variance1955", 608, 76, kVarianceHint);
    AddLabel(this, "Label7", 608, 112, "Range 1961", Regular());
    AddLabel(this, "Label15", 672, 112, "-  0 +", Regular());
    AddSlider(this, "Range1961", 608, 132, kRangeHint);
    AddLabel(this, "Label10", 608, 152, "Variance 1961", Regular());
    AddSlider(this, "Variance1961", 608, 172, kVarianceHint);
    AddLabel(this, "Label8", 608, 208, "Range Recap", Regular());
    AddLabel(this, "Label13", 672, 208, "-  0 +", Regular());
    AddSlider(this, "RangeRecap", 608, 228, kRangeHint);
    AddLabel(this, "Label11", 608, 248, "Variance Recap", Regular());
    QScrollBar* varianceRecap = AddSlider(this, "VarianceRecap", 608, 268, kVarianceHint);
    // The one control whose hint also pops up.
    varianceRecap->setToolTip(Text(kVarianceHint));
    AddLabel(this, "Label23", 608, 298, "Warning: Slider move", Regular());
    AddLabel(this, "Label26", 608, 314, "will discard all manual changes", Regular());
    AddLabel(this, "Label24", 608, 330, "made in Generator Table!", Regular());
}

void MainWindow::BuildGraphArea()
{
    drawingBox_ = Place(new DrawingBoxWidget(this), "DrawingBox", 16, 368, 481, 297, Regular());
    AddLabel(this, "Label18", 512, 368, "Display Options", Heading());
    AddSelector(this, "ComboBoxShowAge", 512, 392, "Graph display content selector, Tapering Levels column");
    AddSelector(this, "ComboBoxDrawbarSelect", 512, 424, "Graph display content selector, single busbar or all");
    AddEdit(this, "EditTGnum", 512, 456, 57, 21, kTgFieldHint);
    AddLabel(this, "Label22", 576, 458, "TG#", Bold(), QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    AddEdit(this, "EditTGlevel", 512, 480, 57, 21, kTgFieldHint);
    AddLabel(this, "Label21", 576, 482, "Level", Bold(), QColor(0x00, 0x80, 0x80));

    struct LegendEntry {
        const char* name;
        const char* text;
        QRgb color;
    };
    const LegendEntry legend[] = {
        {"Label27", "TG mV pp", 0x008080},   {"Label28", "DB 16'", 0x800000},    {"Label29", "DB 5 1/3'", 0xFF0000},
        {"Label30", "DB 8'", 0xFF8000},      {"Label31", "DB 4'", 0xEED211},     {"Label32", "DB 2 2/3'", 0x00E600},
        {"Label33", "DB 2'", 0x0000FF},      {"Label34", "DB 1 3/5'", 0xFF00FF}, {"Label35", "DB 1 1/3'", 0x808080},
        {"Label36", "DB 1'", 0x000000},
    };
    int top = 504;
    for (const LegendEntry& entry : legend) {
        AddLabel(this, entry.name, 512, top, entry.text, Heading(), QColor(entry.color));
        top += 16;
    }
}

void MainWindow::BuildSaveArea()
{
    QPushButton* saveAll = AddButton(this, "Button5", 648, 374, 97, 25, "Save All", Bold(),
                                     "Write all level tapering files - will overwrite exisiting taper_level1..4.dat files!");
    SetColor(saveAll, QPalette::ButtonText, QColor(0xFF, 0x00, 0x00));
    AddLabel(this, "Label39", 653, 405, "Warning: Scale above 1.0", Regular());
    AddLabel(this, "Label40", 653, 417, "may cause distortions!", Regular());
    AddLabel(this, "Label5", 739, 436, "Scale", Bold());
    AddButton(this, "ButtonSaveTaper", 648, 453, 82, 25, "Save 1955 (1)", Regular(),
              "Write 1955 level tapering file (default tapering_levels1.dat)");
    AddEdit(this, "EditScale1", 736, 455, 41, 21);
    AddButton(this, "Button1", 648, 484, 82, 25, "Save 1961 (2)", Regular(),
              "Write 1961 level tapering file (default tapering_levels2.dat)");
    AddEdit(this, "EditScale2", 736, 488, 41, 21);
    AddLabel(this, "Label16", 648, 515, "1972 set has TG levels", Regular());
    AddLabel(this, "Label17", 648, 531, "with no variance applied", Regular());
    AddButton(this, "Button3", 648, 550, 82, 25, "Save 1972 (3)", Regular(),
              "Write 1972 factory level tapering file (default tapering_levels3.dat)");
    AddEdit(this, "EditScale3", 736, 554, 41, 21);
    AddButton(this, "Button2", 648, 581, 82, 25, "Save Recap (4)", Regular(),
              "Write Recapped level tapering file (default tapering_levels4.dat)");
    AddEdit(this, "EditScale4", 736, 585, 41, 21);
    AddLabel(this, "Label2", 648, 616, "Test Level 80 Taper", Regular());
    AddButton(this, "ButtonSaveTest", 648, 635, 97, 25, "Save Const Taper", Regular(),
              "Write Test Level Tapering file, similar to Model A (no tapering, constant levels)");
}

// ---- Bindings ----------------------------------------------------------------

void MainWindow::BindModels()
{
    DesignerState& s = form_.State;
    const Actor actor = [this](const std::function<void()>& action) { return form_.Act(action); };
    const auto child = [this](const char* name) { return findChild<QWidget*>(Text(name)); };

    // Each slider's changes are steps of the history, told apart by its place here.
    const struct {
        const char* name;
        const char* label;
        Slider* model;
    } sliders[] = {
        {"Range1955", "Range 1955", &s.Range1955},     {"Variance1955", "Variance 1955", &s.Variance1955},
        {"Range1961", "Range 1961", &s.Range1961},     {"Variance1961", "Variance 1961", &s.Variance1961},
        {"RangeRecap", "Range Recap", &s.RangeRecap}, {"VarianceRecap", "Variance Recap", &s.VarianceRecap},
    };
    int sliderId = 0;
    for (const auto& slider : sliders) {
        const QString text = QStringLiteral("move of ") + Text(slider.label);
        Slider* model = slider.model;
        const Actor recorded = [this, model, id = sliderId++, text](const std::function<void()>& action) {
            bool done = false;
            history_->RunSliderStep(*model, id, text, [&] { done = form_.Act(action); });
            return done;
        };
        BindSlider(*qobject_cast<QScrollBar*>(child(slider.name)), *model, recorded);
    }

    const std::pair<const char*, EditField*> edits[] = {
        {"EditScale1", &s.EditScale1}, {"EditScale2", &s.EditScale2}, {"EditScale3", &s.EditScale3},
        {"EditScale4", &s.EditScale4}, {"EditFilterFac", &s.EditFilterFac}, {"EditTGnum", &s.EditTGnum},
        {"EditTGlevel", &s.EditTGlevel},
    };
    for (const auto& [name, model] : edits)
        BindEdit(*qobject_cast<QLineEdit*>(child(name)), *model, actor);

    BindMemo(*qobject_cast<QPlainTextEdit*>(child("Memo1")), s.Memo1);
    BindCheckBox(*qobject_cast<QCheckBox*>(child("CheckBoxFilterCorr")), s.CheckBoxFilterCorr, actor);
    BindComboBox(*qobject_cast<QComboBox*>(child("ComboBoxShowAge")), s.ComboBoxShowAge, actor);
    BindComboBox(*qobject_cast<QComboBox*>(child("ComboBoxDrawbarSelect")), s.ComboBoxDrawbarSelect, actor);
    BindPageControl(*pages_, s.PageControl1, actor);

    for (GridView* grid : {generatorGrid_, taperGrid_, settingsGrid_})
        grid->SetActor(actor);
    generatorGrid_->SetDrawCellHook([this](QPainter& painter, int col, int row, const QRect& rect) {
        form_.StringGridGeneratorLevelsDrawCell(painter, col, row, rect);
    });
    taperGrid_->SetDrawCellHook([this](QPainter& painter, int col, int row, const QRect& rect) {
        form_.StringGridTaperLevelsDrawCell(painter, col, row, rect);
    });
}

void MainWindow::BindForm()
{
    form_.ShowWindow = [this] { show(); };
    form_.ProcessMessages = [] { QCoreApplication::processEvents(); };
    form_.Errors.Show = [this](const std::string& caption, const std::string& text) {
        QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(text),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    };
    form_.State.OpenDialog1.Run = [this](FileDialog& dialog) { return RunQtFileDialog(this, dialog); };
    form_.State.SaveDialog1.Run = [this](FileDialog& dialog) { return RunQtFileDialog(this, dialog); };

    form_.Graph.OnShow = [this](const QImage& image) { drawingBox_->ShowImage(image); };
    drawingBox_->OnMouseMove = [this](bool leftHeld, int x, int y) {
        if (!form_.Act([this, leftHeld, x, y] { form_.DrawingBoxMouseMove(leftHeld, x, y); }) &&
            drawingBox_->ButtonsHeld()) {
            // The error box ends the drag: it takes the button's release.
            drawingBox_->ForgetHeldButtons();
            history_->EndDrag();
        }
    };
    drawingBox_->OnMouseUp = [this](int x, int y) {
        form_.Act([this, x, y] { form_.DrawingBoxMouseUp(x, y); });
        if (!drawingBox_->ButtonsHeld())
            history_->EndDrag();
    };

    const std::pair<const char*, void (TForm5::*)()> buttons[] = {
        {"ButtonFIRconvert", &TForm5::ButtonFIRconvertClick},
        {"Button5", &TForm5::Button5Click},
        {"ButtonSaveTaper", &TForm5::ButtonSaveTaper1955Click},
        {"Button1", &TForm5::ButtonSaveTaper1961Click},
        {"Button3", &TForm5::ButtonSaveTaper1972Click},
        {"Button2", &TForm5::ButtonSaveTaperRecapClick},
        {"ButtonSaveTest", &TForm5::ButtonSaveTestClick},
    };
    for (const auto& [name, handler] : buttons) {
        auto* button = findChild<QPushButton*>(Text(name));
        connect(button, &QPushButton::clicked, this,
                [this, handler = handler] { form_.Act([this, handler] { (form_.*handler)(); }); });
    }
}

// The buttons that change the generator table are steps of the history; so
// are the cell edits, the drags on the graph and the sliders (BindModels).
void MainWindow::BindHistory()
{
    const auto onClick = [this](const char* name, std::function<void()> run) {
        connect(findChild<QPushButton*>(Text(name)), &QPushButton::clicked, this, std::move(run));
    };
    onClick("ButtonResetDefaults", [this] {
        history_->RunLoadStep(QStringLiteral("Reset Default"),
                              [this] { return form_.Act([this] { form_.ButtonResetDefaultsClick(); }); });
    });
    onClick("ButtonLoadCustom", [this] {
        history_->RunLoadStep(QStringLiteral("Load Custom"), [this] {
            bool loaded = false;
            return form_.Act([this, &loaded] { loaded = form_.ButtonLoadCustomClick(); }) && loaded;
        });
    });
    onClick("ButtonCalcTaper", [this] {
        history_->RunStep(QStringLiteral("Apply"), [this] { form_.Act([this] { form_.ButtonCalcTaperClick(); }); });
    });
    onClick("Button4", [this] { SaveCustom(); });

    generatorGrid_->OnEditorOpened = [this] { history_->BeginCellEdit(); };
    generatorGrid_->OnEditorClosed = [this] { history_->EndCellEdit(); };
    drawingBox_->OnMouseDown = [this] { history_->BeginDrag(); };

    const auto shortcut = [this](QKeyCombination keys, bool back) {
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this,
                [this, back] { StepThroughHistory(back); });
    };
    shortcut(Qt::CTRL | Qt::Key_Z, true);
    shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Z, false);
    shortcut(Qt::CTRL | Qt::Key_Y, false);

    AskToSaveChanges = [this] { return AskAboutUnsavedChanges(this); };
}

namespace {

// The line edit with the keyboard focus, when the user can type in it.
QLineEdit* FocusedTextEditor()
{
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return edit && !edit->isReadOnly() ? edit : nullptr;
}

}  // namespace

void MainWindow::StepThroughHistory(bool back)
{
    if (QLineEdit* edit = FocusedTextEditor()) {
        back ? edit->undo() : edit->redo();
        return;
    }
    // While a point is dragged the graph writes levels: no step goes back.
    if (drawingBox_->ButtonsHeld())
        return;
    // An edit in progress is finished first, so that it is a step of its own.
    generatorGrid_->CloseEditor();
    const QString text = history_->Step(back);
    if (!text.isEmpty())
        statusBar_->showMessage((back ? QStringLiteral("Undo: ") : QStringLiteral("Redo: ")) + text);
}

bool MainWindow::SaveCustom()
{
    // What is being typed or dragged is part of what gets saved.
    history_->RecordOpenGestures();
    bool written = false;
    form_.Act([this, &written] { written = form_.Button4Click(); });
    if (written)
        history_->MarkSaved();
    return written;
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    history_->RecordOpenGestures();
    bool close = true;
    if (history_->Changed()) {
        switch (AskToSaveChanges ? AskToSaveChanges() : UnsavedChoice::Discard) {
        case UnsavedChoice::SaveCustom:
            close = SaveCustom();
            break;
        case UnsavedChoice::Discard:
            break;
        case UnsavedChoice::Cancel:
            close = false;
            break;
        }
    }
    if (close)
        event->accept();
    else
        event->ignore();
}

void MainWindow::SetTabOrder()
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
        "EditScale1", "EditScale2", "EditScale3", "EditScale4"};
    QWidget* previous = nullptr;
    for (const char* name : order) {
        QWidget* widget = findChild<QWidget*>(Text(name));
        if (previous && widget)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

// ---- Status bar hints ----------------------------------------------------------

QString MainWindow::OwnHint(const QWidget* widget)
{
    return widget ? widget->property(kHintProperty).toString() : QString();
}

QString MainWindow::HintFor(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString hint = OwnHint(w);
        if (!hint.isEmpty())
            return hint;
        if (w->isWindow())
            break;
    }
    return {};
}

QString MainWindow::StatusText() const
{
    return statusBar_->currentMessage();
}

void MainWindow::ShowNote(const QString& note)
{
    statusBar_->showMessage(note);
}

void MainWindow::ShowHint(const QWidget* widget)
{
    const QString hint = HintFor(widget);
    if (hint != statusBar_->currentMessage())
        statusBar_->showMessage(hint);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Enter reaches each widget the pointer moves into, innermost last; Leave
    // without a following Enter means the pointer went back to the container.
    const QEvent::Type type = event->type();
    if (type == QEvent::Enter || type == QEvent::Leave) {
        if (const auto* widget = qobject_cast<const QWidget*>(watched); widget && widget->window() == this) {
            if (type == QEvent::Enter)
                ShowHint(widget);
            else
                ShowHint(widget == this ? nullptr : widget->parentWidget());
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        // The user's regional settings changed: numbers follow the new
        // decimal separator from now on.
        ReadDecimalSeparatorFromLocale();
        update();
        for (GridView* grid : {generatorGrid_, taperGrid_, settingsGrid_})
            grid->viewport()->update();
    }
    QWidget::changeEvent(event);
}

}  // namespace zr7
