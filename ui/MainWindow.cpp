#include "ui/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <initializer_list>

#include "application/EditHistory.h"
#include "calc/NumberText.h"
#include "ui/ControlBindings.h"
#include "ui/DrawingBoxWidget.h"
#include "ui/ErrorBoxDialog.h"
#include "ui/FileDialogBinding.h"
#include "ui/FirstFrameExit.h"
#include "ui/GridView.h"
#include "ui/HistoryMenu.h"
#include "ui/ListenPage.h"
#include "ui/PressWatcher.h"
#include "ui/DesignerForm.h"
#include "ui/QtText.h"

namespace zr7 {

MainWindow::MainWindow(DesignerForm& form, QWidget* parent)
    : QWidget(parent),
      form_(form),
      history_(std::make_unique<EditHistory>(form.State,
                                             [this] { form_.Act([this] { form_.RefreshRestoredLevels(); }); }))
{
    setWindowTitle(ToQt("ZR7 Tapering Designer"));
    setFixedSize(kClientWidth, kClientHeight);
    widgets_ = BuildWindowLayout(*this, form_.State);

    BindModels();
    BindForm();
    BindHistory();
    SetWindowTabOrder(*this);
    AddListenPage(*widgets_.Pages, form_, [this](const QString& note) { ShowNote(note); });
    qApp->installEventFilter(this);
    // The first frame with data is the first that shows the graph.
    ExitAfterFirstFrameIfAsked(*this, [this] { return !widgets_.DrawingBox->Image().isNull(); });
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    // The form outlives the window: nothing it calls may reach it any more.
    form_.ShowWindow = nullptr;
    form_.ProcessMessages = nullptr;
    form_.Graph.OnShow = nullptr;
    form_.State.OpenDialog.Run = [](FileDialog& dialog) { return RunQtFileDialog(nullptr, dialog); };
    form_.State.SaveDialog.Run = [](FileDialog& dialog) { return RunQtFileDialog(nullptr, dialog); };
    form_.State.ExportDialog.Run = [](FileDialog& dialog) { return RunQtFileDialog(nullptr, dialog); };
    form_.Errors.Show = [](const std::string& caption, const std::string& text) {
        ShowErrorBoxDialog(nullptr, caption, text);
    };
}

// ---- Bindings ----------------------------------------------------------------

void MainWindow::BindModels()
{
    DesignerState& s = form_.State;
    const Actor actor = [this](const std::function<void()>& action) { return form_.Act(action); };
    // Each slider's changes are steps of the history: one per press, or per
    // burst of keys.
    const struct {
        QScrollBar* widget;
        const char* label;
        Slider* model;
    } sliders[] = {
        {widgets_.Sliders[0], "Range 1955", &s.Range1955},  {widgets_.Sliders[1], "Variance 1955", &s.Variance1955},
        {widgets_.Sliders[2], "Range 1961", &s.Range1961},  {widgets_.Sliders[3], "Variance 1961", &s.Variance1961},
        {widgets_.Sliders[4], "Range Recap", &s.RangeRecap}, {widgets_.Sliders[5], "Variance Recap", &s.VarianceRecap},
    };
    for (const auto& slider : sliders) {
        const std::string text = std::string("move of ") + slider.label;
        Slider* model = slider.model;
        const Actor recorded = [this, model, text](const std::function<void()>& action) {
            bool done = false;
            history_->RunSliderStep(*model, text, [&] { done = form_.Act(action); });
            // An error box takes the release of the press that moved it.
            if (!done)
                history_->EndSliderPress();
            return done;
        };
        BindSlider(*slider.widget, *model, recorded);
        WatchPresses(
            *slider.widget, [this] { history_->BeginSliderPress(); }, [this] { history_->EndSliderPress(); });
    }

    const std::pair<QLineEdit*, EditField*> edits[] = {
        {widgets_.Scales[0], &s.EditScale1},       {widgets_.Scales[1], &s.EditScale2},
        {widgets_.Scales[2], &s.EditScale3},       {widgets_.Scales[3], &s.EditScale4},
        {widgets_.FilterFactor, &s.EditFilterFac}, {widgets_.TgNumber, &s.EditTGnum},
        {widgets_.TgLevel, &s.EditTGlevel},
    };
    for (const auto& [widget, model] : edits)
        BindEdit(*widget, *model, actor);

    BindMemo(*widgets_.LoadedFileField, s.LoadedFileField);
    BindCheckBox(*widgets_.FilterCorrection, s.CheckBoxFilterCorr, actor);
    BindComboBox(*widgets_.ShowSet, s.ComboBoxShowSet, actor);
    BindComboBox(*widgets_.DrawbarSelect, s.ComboBoxDrawbarSelect, actor);
    BindPageControl(*widgets_.Pages, s.Pages, actor);

    for (GridView* grid : {widgets_.GeneratorGrid, widgets_.TaperGrid})
        grid->SetActor(actor);
    widgets_.GeneratorGrid->SetDrawCellHook([this](QPainter& painter, int col, int row, const QRect& rect) {
        form_.StringGridGeneratorLevelsDrawCell(painter, col, row, rect);
    });
    widgets_.TaperGrid->SetDrawCellHook([this](QPainter& painter, int col, int row, const QRect& rect) {
        form_.StringGridTaperLevelsDrawCell(painter, col, row, rect);
    });
}

void MainWindow::BindForm()
{
    form_.ShowWindow = [this] { show(); };
    // Start-up processes the messages pending before the files are read; the
    // window is painted once, when it shows the tables and the graph. The
    // update request that came while updates were off is gone: one more is
    // posted, which the event loop handles after the reset.
    form_.ProcessMessages = [this] {
        setUpdatesEnabled(false);
        QCoreApplication::processEvents();
        setUpdatesEnabled(true);
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    };
    form_.Errors.Show = [this](const std::string& caption, const std::string& text) {
        ShowErrorBoxDialog(this, caption, text);
    };
    form_.State.OpenDialog.Run = [this](FileDialog& dialog) { return RunQtFileDialog(this, dialog); };
    form_.State.SaveDialog.Run = [this](FileDialog& dialog) { return RunQtFileDialog(this, dialog); };
    form_.State.ExportDialog.Run = [this](FileDialog& dialog) { return RunQtFileDialog(this, dialog); };

    form_.Graph.OnShow = [this](const QImage& image) { widgets_.DrawingBox->ShowImage(image); };
    widgets_.DrawingBox->OnMouseMove = [this](bool leftHeld, int x, int y) {
        if (leftHeld && widgets_.DrawingBox->ButtonsHeld())
            history_->DragMoved();
        if (!form_.Act([this, leftHeld, x, y] { form_.DrawingBoxMouseMove(leftHeld, x, y); }) &&
            widgets_.DrawingBox->ButtonsHeld()) {
            // The error box ends the drag: it takes the button's release.
            widgets_.DrawingBox->ForgetHeldButtons();
            history_->EndDrag();
        }
    };
    widgets_.DrawingBox->OnMouseUp = [this](int x, int y) {
        form_.Act([this, x, y] { form_.DrawingBoxMouseUp(x, y); });
        if (!widgets_.DrawingBox->ButtonsHeld())
            history_->EndDrag();
    };

    const std::pair<QPushButton*, void (DesignerForm::*)()> buttons[] = {
        {widgets_.SaveAll, &DesignerForm::SaveAllClick},
        {widgets_.SaveTaper1955, &DesignerForm::ButtonSaveTaper1955Click},
        {widgets_.SaveTaper1961, &DesignerForm::ButtonSaveTaper1961Click},
        {widgets_.SaveTaper1972, &DesignerForm::ButtonSaveTaper1972Click},
        {widgets_.SaveTaperRecap, &DesignerForm::ButtonSaveTaperRecapClick},
        {widgets_.SaveTest, &DesignerForm::ButtonSaveTestClick},
    };
    for (const auto& [button, handler] : buttons)
        BindButton(*button, handler);
}

void MainWindow::BindButton(QPushButton& button, void (DesignerForm::*handler)())
{
    connect(&button, &QPushButton::clicked, this, [this, handler] { form_.Act([this, handler] { (form_.*handler)(); }); });
}

void MainWindow::MakeToolsPage()
{
    if (widgets_.SettingsGrid)
        return;
    BuildToolsPage(widgets_, form_.State);
    widgets_.SettingsGrid->SetActor([this](const std::function<void()>& action) { return form_.Act(action); });
    BindButton(*widgets_.FirConvert, &DesignerForm::ButtonFIRconvertClick);
    SetWindowTabOrder(*this);
}

// The buttons that change the generator table are steps of the history; so
// are the cell edits, the drags on the graph and the sliders (BindModels).
void MainWindow::BindHistory()
{
    const auto onClick = [this](QPushButton* button, std::function<void()> run) {
        connect(button, &QPushButton::clicked, this, std::move(run));
    };
    onClick(widgets_.ResetDefaults, [this] {
        history_->RunLoadStep("Reset Default",
                              [this] { return form_.Act([this] { form_.ButtonResetDefaultsClick(); }); });
    });
    onClick(widgets_.LoadCustom, [this] {
        history_->RunLoadStep("Load Custom", [this] {
            bool loaded = false;
            return form_.Act([this, &loaded] { loaded = form_.ButtonLoadCustomClick(); }) && loaded;
        });
    });
    onClick(widgets_.CalcTaper, [this] {
        history_->RunStep("Apply", [this] { form_.Act([this] { form_.ButtonCalcTaperClick(); }); });
    });
    onClick(widgets_.SaveCustom, [this] { SaveCustom(); });

    widgets_.GeneratorGrid->OnEditorOpened = [this] { history_->BeginCellEdit(); };
    widgets_.GeneratorGrid->OnEditorClosed = [this] { history_->EndCellEdit(); };
    widgets_.DrawingBox->OnMouseDown = [this] { history_->BeginDrag(); };

    const auto shortcut = [this](QKeyCombination keys, bool back) {
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this,
                [this, back] { StepThroughHistory(back); });
    };
    shortcut(Qt::CTRL | Qt::Key_Z, true);
    shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Z, false);
    shortcut(Qt::CTRL | Qt::Key_Y, false);

    // The grids and the graph offer the next steps in their context menu.
    for (QWidget* widget : {static_cast<QWidget*>(widgets_.GeneratorGrid), static_cast<QWidget*>(widgets_.TaperGrid),
                            static_cast<QWidget*>(widgets_.DrawingBox)}) {
        widget->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(widget, &QWidget::customContextMenuRequested, this,
                [this, widget](const QPoint& pos) { OfferHistoryMenu(*widget, pos); });
    }
    noteHold_.setSingleShot(true);
    noteHold_.setInterval(kNoteHoldMs);
    connect(&noteHold_, &QTimer::timeout, this, [this] { widgets_.StatusBar->showMessage(hintUnderPointer_); });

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
    TakeHistoryStep(back);
}

void MainWindow::TakeHistoryStep(bool back)
{
    // While a point is dragged the graph writes levels: no step goes back.
    if (widgets_.DrawingBox->ButtonsHeld())
        return;
    // An edit in progress is finished first, so that it is a step of its own.
    widgets_.GeneratorGrid->CloseEditor();
    const std::string text = history_->Step(back);
    if (text.empty())
        ShowHeldNote(back ? QStringLiteral("Nothing to undo") : QStringLiteral("Nothing to redo"));
    else
        ShowHeldNote((back ? QStringLiteral("Undo: ") : QStringLiteral("Redo: ")) + ToQt(text));
}

void MainWindow::OfferHistoryMenu(QWidget& widget, const QPoint& pos)
{
    DrawingBoxWidget* box = widgets_.DrawingBox;
    if (&widget == box && box->ButtonsHeld()) {
        // No menu in the middle of a drag; a press of another button alone
        // ends at the menu, which takes its release.
        if (QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
            return;
        box->ForgetHeldButtons();
        history_->EndDrag();
    }
    ShowHistoryMenu(widget, widget.mapToGlobal(pos), *history_, [this](bool back) { TakeHistoryStep(back); });
}

bool MainWindow::SaveCustom()
{
    // What is being typed or dragged is part of what gets saved.
    history_->RecordOpenGestures();
    bool written = false;
    form_.Act([this, &written] { written = form_.SaveCustomClick(); });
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
    return widgets_.StatusBar->currentMessage();
}

void MainWindow::ShowNote(const QString& note)
{
    widgets_.StatusBar->showMessage(note);
}

void MainWindow::ShowHeldNote(const QString& note)
{
    widgets_.StatusBar->showMessage(note);
    noteHold_.start();
}

void MainWindow::ShowHint(const QWidget* widget)
{
    hintUnderPointer_ = HintFor(widget);
    if (noteHold_.isActive())
        return;
    if (hintUnderPointer_ != widgets_.StatusBar->currentMessage())
        widgets_.StatusBar->showMessage(hintUnderPointer_);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The Tools page is shown, by the user or by the program.
    if (type == QEvent::Show && watched == widgets_.ToolsSheet)
        MakeToolsPage();
    // Enter reaches each widget the pointer moves into, innermost last; Leave
    // without a following Enter means the pointer went back to the container.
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
        for (GridView* grid : {widgets_.GeneratorGrid, widgets_.TaperGrid, widgets_.SettingsGrid})
            if (grid)
                grid->viewport()->update();
    }
    QWidget::changeEvent(event);
}

}  // namespace zr7
