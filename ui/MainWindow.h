#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/Signal.h"
#include "ui/Actor.h"
#include "ui/UnsavedChangesQuestion.h"
#include "ui/WindowLayout.h"

namespace zr7 {

class DesignerForm;
class EditHistory;
class FeatureSettings;
class FeatureSettingsKeeper;
class ListenPanel;
struct UserAction;

// The designer's one window: every control at its fixed place, bound to its
// model in the form's state, the grids' draw-cell hooks, the file dialogs,
// the error box, the graph's paint surface and the buttons' handlers. Each
// widget's object name is its control name ("StringGridGeneratorLevels",
// "EditScale1", ...). The client area is fixed at 801 x 700, with the
// listening panel beside it on the right while it is shown.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kClientWidth = 801;
    static constexpr int kClientHeight = 700;

    explicit MainWindow(DesignerForm& form, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The hint the status bar shows with the pointer over the widget: its own
    // hint, else that of the nearest container with one, whether or not the
    // control is enabled. Empty where none has a hint.
    static QString HintFor(const QWidget* widget);
    // The hint a control was given (empty for none).
    static QString OwnHint(const QWidget* widget);

    QString StatusText() const;
    // Shows a note in the status bar until the first hint replaces it.
    void ShowNote(const QString& note);
    // How long the status bar keeps the name of a step undone or redone
    // before the hints take it back.
    static constexpr int kNoteHoldMs = 3000;

    ListenPanel& Panel() const { return *panel_; }
    // The settings of the window's newer features (listen.ini): saved a
    // moment after a change and when the window closes.
    FeatureSettings& Settings() const;
    bool PanelShown() const { return panelShown_; }
    // Shows or hides the listening panel; hidden, the window is its fixed
    // 801 x 700 alone. The choice is kept for the next start.
    void ShowPanel(bool shown);
    // The keys of the listening controls, in a window of their own.
    void ShowKeysHelp();
    // The undo history, for what it holds.
    const EditHistory& History() const { return *history_; }

    // Asked when the window closes while the generator table has unsaved
    // manual changes; bound to the real question box, tests bind a fake.
    std::function<UnsavedChoice()> AskToSaveChanges;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BindModels();
    // Runs a widget's action as a user action of the form: an error ends it
    // and reaches the error box.
    Actor FormActor();
    void BindForm();
    void BindHistory();
    // Binds the buttons of the table of user actions found within a widget
    // (the widget itself included), each as the history step it names.
    void BindUserActions(QWidget& within);
    // Runs a button's action as its step; true when it did what was asked.
    bool RunUserAction(const UserAction& action);
    // The controls of the "Tapering Levels" and Tools pages, made and bound
    // when the page is first on the screen: shown in the window shown, or
    // the window's page at its first paint. The start-up shows the window on
    // "Tapering Levels", its page by design, and puts "Generator Levels" in
    // its place before the window is painted.
    void MakeShownPages();
    void MakeTaperPage();
    void MakeToolsPage();
    void ShowHint(const QWidget* widget);
    // Shows a note that no hint replaces for kNoteHoldMs.
    void ShowHeldNote(const QString& note);

    // Ctrl+Z (back) and Ctrl+Shift+Z or Ctrl+Y: a text editor with the focus
    // undoes or redoes its own text; elsewhere the history takes a step.
    void StepThroughHistory(bool back);
    // The history goes one step back or forth, and the status bar says
    // which step, or that there is none.
    void TakeHistoryStep(bool back);
    // The context menu of a grid or the graph, at pos in its coordinates,
    // and its binding to the widget.
    void OfferHistoryMenu(QWidget& widget, const QPoint& pos);
    void OfferHistoryMenuOn(QWidget& widget);
    // "Save Custom"; true when the file was written.
    bool SaveCustom();

    DesignerForm& form_;
    std::unique_ptr<EditHistory> history_;
    WindowWidgets widgets_;
    std::vector<Connection> formFollowers_;
    FeatureSettingsKeeper* featureSettings_ = nullptr;
    ListenPanel* panel_ = nullptr;
    bool panelShown_ = false;
    bool shown_ = false;  // the window has had its show event since it was last hidden
    QTimer noteHold_;
    QString hintUnderPointer_;
};

}  // namespace zr7
