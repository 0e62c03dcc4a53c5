#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <initializer_list>

#include "application/EditHistory.h"
#include "application/SetBfreeExport.h"
#include "calc/NumberText.h"
#include "ui/ControlBindings.h"
#include "ui/DrawingBoxWidget.h"
#include "ui/ErrorBoxDialog.h"
#include "ui/ExportChoices.h"
#include "ui/FeatureSettingsKeeper.h"
#include "ui/FileDialogBinding.h"
#include "ui/FirstFrameExit.h"
#include "ui/GridView.h"
#include "ui/HeldInput.h"
#include "ui/HistoryMenu.h"
#include "ui/ListenHelp.h"
#include "ui/ListenPanel.h"
#include "ui/PressWatcher.h"
#include "ui/DesignerForm.h"
#include "ui/QtText.h"
#include "ui/UserActions.h"

namespace zr7 {

MainWindow::MainWindow(DesignerForm& form, QWidget* parent)
    : QWidget(parent),
      form_(form),
      history_(std::make_unique<EditHistory>(form.State,
                                             [this] { form_.Act([this] { form_.RefreshRestoredLevels(); }); }))
{
    setWindowTitle(ToQt("ZR7 Tapering Designer"));
    widgets_ = BuildWindowLayout(*this, form_.State);

    BindModels();
    BindForm();
    BindHistory();
    SetWindowTabOrder(*this);
    BindUserActions(*this);
    featureSettings_ = new FeatureSettingsKeeper([this](const QString& note) { ShowNote(note); }, this);
    panel_ = new ListenPanel(
        form_, [this](QWidget& built) { BindUserActions(built); }, featureSettings_->Values(), this);
    panel_->setGeometry(kClientWidth, 0, kListenPanelWidth, kListenPanelHeight);
    connect(panel_, &ListenPanel::hideRequested, this, [this] { ShowPanel(false); });
    connect(panel_, &ListenPanel::helpRequested, this, [this] { ShowKeysHelp(); });
    ShowPanel(ListenPanelShownAtStart(Settings()));
    qApp->installEventFilter(this);
    // The first frame with data is the first that shows the graph.
    ExitAfterFirstFrameIfAsked(*this, [this] { return !widgets_.DrawingBox->Image().isNull(); });
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
}

// ---- Bindings ----------------------------------------------------------------

Actor MainWindow::FormActor()
{
    return [this](const std::function<void()>& action) { return form_.Act(action); };
}

void MainWindow::BindModels()
{
    DesignerState& s = form_.State;
    const Actor actor = FormActor();
    // Each slider's changes are steps of the history as the table of user
    // actions names them: one per press, or per burst of keys.
    const std::vector<Slider*> models = s.SettingsSliders();
    for (size_t i = 0; i < widgets_.Sliders.size(); ++i) {
        QScrollBar* widget = widgets_.Sliders[i];
        Slider* model = models[i];
        const UserAction* entry = UserActionOf(widget->objectName().toStdString());
        if (!entry || entry->Step != StepKind::Slider) {
            BindSlider(*widget, *model, actor);
            continue;
        }
        const std::string text = entry->Text;
        // A step that fails ends its press before the error box opens.
        const Actor recorded = [this, model, text](const std::function<void()>& action) {
            bool done = false;
            history_->RunSliderStep(*model, text, [&] { done = form_.Act(action); });
            return done;
        };
        BindSlider(*widget, *model, recorded);
        WatchPresses(
            *widget, [this] { history_->BeginSliderPress(); }, [this] { history_->EndSliderPress(); });
    }

    const std::pair<QLineEdit*, EditField*> edits[] = {
        {widgets_.Scales[0], &s.EditScale1}, {widgets_.Scales[1], &s.EditScale2},
        {widgets_.Scales[2], &s.EditScale3}, {widgets_.Scales[3], &s.EditScale4},
        {widgets_.TgNumber, &s.EditTGnum},   {widgets_.TgLevel, &s.EditTGlevel},
    };
    for (const auto& [widget, model] : edits)
        BindEdit(*widget, *model, actor);

    BindMemo(*widgets_.LoadedFileField, s.LoadedFileField);
    BindComboBox(*widgets_.ShowSet, s.ComboBoxShowSet, actor);
    BindComboBox(*widgets_.DrawbarSelect, s.ComboBoxDrawbarSelect, actor);
    BindPageControl(*widgets_.Pages, s.Pages, actor);

    widgets_.GeneratorGrid->SetActor(actor);
    widgets_.GeneratorGrid->SetDrawCellHook([this](QPainter& painter, int col, int row, const QRect& rect) {
        form_.StringGridGeneratorLevelsDrawCell(painter, col, row, rect);
    });
}

void MainWindow::BindForm()
{
    // The form may outlive the window (shutdown stores the settings after
    // it): what it calls reaches the window while it exists, and afterwards
    // shows the dialogs and error boxes without a parent.
    const QPointer<MainWindow> window(this);
    form_.ShowWindow = [window] {
        if (window)
            window->show();
    };
    // Start-up processes the messages pending before the files are read; the
    // window is painted once, when it shows the tables and the graph. The
    // update request that came while updates were off is gone: one more is
    // posted, which the event loop handles after the reset.
    form_.ProcessMessages = [window] {
        if (!window)
            return;
        window->setUpdatesEnabled(false);
        QCoreApplication::processEvents();
        window->setUpdatesEnabled(true);
        QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    };
    form_.Errors.Show = [window](const std::string& caption, const std::string& text) {
        ShowErrorBoxDialog(window, caption, text);
    };
    form_.Errors.BeforeShow = [held = QPointer<HeldInput>(new HeldInput(this))] {
        if (held)
            held->EndPresses();
    };
    for (FileDialog* dialog : {&form_.State.OpenDialog, &form_.State.SaveDialog, &form_.State.ExportDialog,
                               &form_.State.RecordingDialog})
        dialog->Run = [window](FileDialog& shown) { return RunQtFileDialog(window, shown); };
    form_.ChooseSetBfreeExportSettings = [window](ExportSettings& settings) {
        return AskExportChoices(window, SetBfreeFormat(), settings);
    };
    // The status bar is too short for all that an export says of its file,
    // and the panel's line for some of it: what the line cannot show whole
    // a short message box tells.
    form_.ShowExportNote = [this, window](const std::string& note) {
        if (!panel_->ShowsExportNoteWhole(ToQt(note)))
            QMessageBox::information(window, ToQt(SetBfreeFormat().DialogTitle), ToQt(note));
    };

    formFollowers_.push_back(
        form_.Graph.OnShow.Connect([this](const QImage& image) { widgets_.DrawingBox->ShowImage(image); }));
    formFollowers_.push_back(form_.ExportWritten.Connect([this](const std::string& note) { ShowNote(ToQt(note)); }));

    DrawingBoxWidget* box = widgets_.DrawingBox;
    Gestures& gestures = form_.State.UserGestures;
    connect(box, &DrawingBoxWidget::mousePressed, this, [&gestures] { gestures.Begin(Gesture::Drag); });
    connect(box, &DrawingBoxWidget::mouseMoved, this, [this, box, &gestures](bool leftHeld, int x, int y) {
        if (leftHeld && box->ButtonsHeld())
            gestures.Move(Gesture::Drag);
        if (!form_.Act([this, leftHeld, x, y] { form_.DrawingBoxMouseMove(leftHeld, x, y); }) && box->ButtonsHeld()) {
            // The error box ends the drag: it takes the button's release.
            box->ForgetHeldButtons();
            gestures.End(Gesture::Drag);
        }
    });
    connect(box, &DrawingBoxWidget::mouseReleased, this, [this, box, &gestures](int x, int y) {
        form_.Act([this, x, y] { form_.DrawingBoxMouseUp(x, y); });
        if (!box->ButtonsHeld())
            gestures.End(Gesture::Drag);
    });
    GridView* grid = widgets_.GeneratorGrid;
    connect(grid, &GridView::editorOpened, this, [&gestures] { gestures.Begin(Gesture::CellEdit); });
    connect(grid, &GridView::editorClosed, this, [&gestures] { gestures.End(Gesture::CellEdit); });
}

void MainWindow::BindUserActions(QWidget& within)
{
    for (const UserAction& action : UserActions()) {
        if (!action.Click)
            continue;
        auto* button = within.findChild<QAbstractButton*>(QString::fromLatin1(action.Control));
        if (!button && within.objectName() == QLatin1String(action.Control))
            button = qobject_cast<QAbstractButton*>(&within);
        if (button)
            connect(button, &QAbstractButton::clicked, this, [this, &action] { RunUserAction(action); });
    }
}

bool MainWindow::RunUserAction(const UserAction& action)
{
    bool done = false;
    const auto run = [this, &action, &done] {
        return form_.Act([this, &action, &done] { done = action.Click(form_); }) && done;
    };
    switch (action.Step) {
    case StepKind::Button:
        history_->RunStep(action.Text, run);
        return done;
    case StepKind::Load:
        history_->RunLoadStep(action.Text, run);
        return done;
    case StepKind::Save:
        // What is being typed or dragged is part of what gets saved.
        history_->RecordOpenGestures();
        if (run())
            history_->MarkSaved();
        return done;
    default:
        return run();
    }
}

void MainWindow::MakeShownPages()
{
    if (widgets_.TaperSheet->isVisible())
        MakeTaperPage();
    if (widgets_.ToolsSheet->isVisible())
        MakeToolsPage();
}

// The page's controls show the models as they stand: the start-up and the
// page changes work on the models alone.
void MainWindow::MakeTaperPage()
{
    if (widgets_.TaperGrid)
        return;
    BuildTaperPage(widgets_, form_.State);
    DesignerState& s = form_.State;
    const Actor actor = FormActor();
    BindEdit(*widgets_.FilterFactor, s.EditFilterFac, actor);
    BindCheckBox(*widgets_.FilterCorrection, s.CheckBoxFilterCorr, actor);
    widgets_.TaperGrid->SetActor(actor);
    widgets_.TaperGrid->SetDrawCellHook([this](QPainter& painter, int col, int row, const QRect& rect) {
        form_.StringGridTaperLevelsDrawCell(painter, col, row, rect);
    });
    OfferHistoryMenuOn(*widgets_.TaperGrid);
    BindUserActions(*widgets_.TaperSheet);
    SetWindowTabOrder(*this);
}

void MainWindow::MakeToolsPage()
{
    if (widgets_.SettingsGrid)
        return;
    BuildToolsPage(widgets_, form_.State);
    widgets_.SettingsGrid->SetActor(FormActor());
    BindUserActions(*widgets_.ToolsSheet);
    SetWindowTabOrder(*this);
}

// The buttons bind their steps through the table of user actions; the cell
// edits and the drags on the graph are gestures the history follows, and
// the sliders are bound in BindModels.
void MainWindow::BindHistory()
{

    const auto shortcut = [this](QKeyCombination keys, bool back) {
        connect(new QShortcut(QKeySequence(keys), this), &QShortcut::activated, this,
                [this, back] { StepThroughHistory(back); });
    };
    shortcut(Qt::CTRL | Qt::Key_Z, true);
    shortcut(Qt::CTRL | Qt::SHIFT | Qt::Key_Z, false);
    shortcut(Qt::CTRL | Qt::Key_Y, false);
    connect(new QShortcut(QKeySequence(kPanelShortcut), this), &QShortcut::activated, this,
            [this] { ShowPanel(!panelShown_); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [this] { ShowKeysHelp(); });
    // Hidden, the panel has no button of its own: the status bar offers it.
    widgets_.StatusBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widgets_.StatusBar, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        QAction* toggle = menu.addAction(panelShown_ ? QStringLiteral("Hide the listening controls")
                                                     : QStringLiteral("Show the listening controls"));
        toggle->setShortcut(QKeySequence(kPanelShortcut));
        menu.addAction(QStringLiteral("Keys\u2026"))->setShortcut(QKeySequence(Qt::Key_F1));
        QAction* chosen = menu.exec(widgets_.StatusBar->mapToGlobal(pos));
        if (chosen == toggle)
            ShowPanel(!panelShown_);
        else if (chosen)
            ShowKeysHelp();
    });

    // The grids and the graph offer the next steps in their context menu
    // (the taper grid once its page is made).
    OfferHistoryMenuOn(*widgets_.GeneratorGrid);
    OfferHistoryMenuOn(*widgets_.DrawingBox);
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

void MainWindow::OfferHistoryMenuOn(QWidget& widget)
{
    widget.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&widget, &QWidget::customContextMenuRequested, this,
            [this, &widget](const QPoint& pos) { OfferHistoryMenu(widget, pos); });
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
        form_.State.UserGestures.End(Gesture::Drag);
    }
    ShowHistoryMenu(widget, widget.mapToGlobal(pos), *history_, [this](bool back) { TakeHistoryStep(back); });
}

bool MainWindow::SaveCustom()
{
    const UserAction* save = UserActionOf("Button4");
    return save && RunUserAction(*save);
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
    if (close) {
        featureSettings_->SaveNow();
        event->accept();
    } else {
        event->ignore();
    }
}

// ---- The listening panel ---------------------------------------------------------

FeatureSettings& MainWindow::Settings() const
{
    return featureSettings_->Values();
}

void MainWindow::ShowPanel(bool shown)
{
    panelShown_ = shown;
    setFixedSize(kClientWidth + (shown ? kListenPanelWidth : 0), kClientHeight);
    panel_->setVisible(shown);
    KeepListenPanelShown(Settings(), shown);
}

void MainWindow::ShowKeysHelp()
{
    ShowListenKeysHelp(this);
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
    // A page is shown in the window shown, by the user or by the program.
    if (type == QEvent::Show && shown_ && (watched == widgets_.TaperSheet || watched == widgets_.ToolsSheet))
        MakeShownPages();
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

bool MainWindow::event(QEvent* event)
{
    // The window is about to be painted: the page it shows gets its controls
    // first. (Showing the window shows its page before the window itself has
    // its show event.)
    if (event->type() == QEvent::UpdateRequest && updatesEnabled())
        MakeShownPages();
    return QWidget::event(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    shown_ = true;
    QWidget::showEvent(event);
}

void MainWindow::hideEvent(QHideEvent* event)
{
    shown_ = false;
    QWidget::hideEvent(event);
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
