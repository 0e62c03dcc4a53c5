#include "ui/UserActions.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <filesystem>
#include <memory>

#include "calc/NumberText.h"
#include "core/TableLayout.h"
#include "graph/GraphCoordinates.h"
#include "ui/DesignerFormTestSupport.h"
#include "ui/DrawingBoxWidget.h"
#include "ui/GridView.h"
#include "ui/MainWindow.h"
#include "ui/PanelMeasuring.h"

namespace zr7::testing {
namespace {

// Every control of the window that a user can act on is acted on once, on
// every page. One that changes the generator table must be a step of the
// history as the table of user actions declares it, and undo must put the
// table back: a control that writes levels without a declared step would
// lose its change when the user undoes past it.
class UserActionsTest : public SampleFolderTest {
protected:
    UserActionsTest()
    {
        SetDecimalSeparator(".");
        // "Load Custom" loads a table with other levels; the saves write
        // beside the samples; the export is cancelled. "Take into set…"
        // takes a recording measured here into the "Test" set, after which
        // the recording dialog is cancelled.
        std::string custom = Sample("GeneratorLevels.csv");
        custom.replace(custom.find("\n1,") + 1, 2, "1,9.9");
        WriteBytes(Here("custom.csv"), custom);
        window_ = std::make_unique<MainWindow>(form_);
        state_.OpenDialog.Run = [this](FileDialog& dialog) {
            dialog.FileName = Here("custom.csv");
            return true;
        };
        state_.SaveDialog.Run = [this](FileDialog& dialog) {
            dialog.FileName = Here("saved.dat");
            return true;
        };
        state_.ExportDialog.Run = [](FileDialog&) { return false; };
        form_.ChooseSetBfreeExportSettings = [](std::map<std::string, std::string>&) { return true; };
        form_.ShowExportNote = [](const std::string&) {};
        window_->AskToSaveChanges = [] { return UnsavedChoice::Discard; };
        form_.FormCreate();
        window_->activateWindow();
        active_ = QTest::qWaitForWindowActive(window_.get());
        MeasureThroughPanel(*window_, state_, RenderRun(folder_.Path(), "run.flac", {"--keys", "C2-E2"}));
        state_.RecordingDialog.Run = [](FileDialog&) { return false; };
        form_.ChooseSetToTakeInto = [](int) { return kTestSet; };
        // Each page makes its controls when first shown.
        for (int page = static_cast<int>(state_.Pages.Captions().size()) - 1; page >= 0; --page)
            state_.Pages.UserSelectPage(page);
        QApplication::processEvents();
    }

    void Undo()
    {
        // The keys' help, which the panel's "?" opens, takes the keyboard
        // as a window of its own: the user closes it and is back in the
        // window.
        if (!window_->isActiveWindow()) {
            for (QWidget* other : QApplication::topLevelWidgets())
                if (other != window_.get() && other->isVisible())
                    other->close();
            window_->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        }
        window_->setFocus();
        QTest::keyClick(window_.get(), Qt::Key_Z, Qt::ControlModifier);
    }

    void Act(QWidget& widget)
    {
        if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
            button->click();
        } else if (auto* slider = qobject_cast<QAbstractSlider*>(&widget)) {
            slider->triggerAction(slider->value() < slider->maximum() ? QAbstractSlider::SliderSingleStepAdd
                                                                       : QAbstractSlider::SliderSingleStepSub);
        } else if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
            emit combo->activated(combo->currentIndex() == 0 ? 1 : 0);
        } else if (auto* edit = qobject_cast<QLineEdit*>(&widget); edit && !edit->isReadOnly()) {
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, "1");
        } else if (auto* grid = qobject_cast<GridView*>(&widget); grid && &grid->Table() == &state_.GeneratorTable) {
            const QPoint cell = grid->CellRect(kFirstSetColumn, 20).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
            QTest::keyClicks(grid->Editor(), "2");
            QTest::keyClick(grid->Editor(), Qt::Key_Return);
        } else if (auto* box = qobject_cast<DrawingBoxWidget*>(&widget)) {
            const auto mouse = [box](QEvent::Type type, int x, int y, Qt::MouseButton pressed, Qt::MouseButtons held) {
                QMouseEvent event(type, QPointF(x, y), box->mapToGlobal(QPointF(x, y)), pressed, held, Qt::NoModifier);
                QApplication::sendEvent(box, &event);
            };
            const int x = TgToGraphX(30);
            mouse(QEvent::MouseMove, x, 100, Qt::NoButton, Qt::NoButton);
            mouse(QEvent::MouseButtonPress, x, 100, Qt::LeftButton, Qt::LeftButton);
            mouse(QEvent::MouseMove, x, 60, Qt::NoButton, Qt::LeftButton);
            mouse(QEvent::MouseButtonRelease, x, 60, Qt::LeftButton, Qt::NoButton);
        }
    }

    std::unique_ptr<MainWindow> window_;
    bool active_ = false;
};

TEST_F(UserActionsTest, EveryControlThatChangesTheLevelsIsADeclaredStepThatUndoPutsBack)
{
    ASSERT_TRUE(active_) << "shortcuts need the active window";
    int acted = 0;
    int steps = 0;
    for (QWidget* widget : window_->findChildren<QWidget*>()) {
        const std::string name = widget->objectName().toStdString();
        if (name.empty() || !widget->isEnabled() || name.rfind("qt_", 0) == 0)
            continue;
        SCOPED_TRACE(name);
        // Levels that differ from every file, so that a load changes them.
        state_.GeneratorTable.SetCell(kFirstSetColumn + 1, 40, "1.23");
        const TableContents before = state_.GeneratorTable.Contents();
        Act(*widget);
        ++acted;
        QApplication::processEvents();
        if (SameContents(state_.GeneratorTable.Contents(), before))
            continue;
        ++steps;
        const UserAction* action = UserActionOf(name);
        ASSERT_NE(action, nullptr) << "changes the levels but is no user action";
        EXPECT_NE(action->Step, StepKind::None);
        Undo();
        EXPECT_TRUE(SameContents(state_.GeneratorTable.Contents(), before)) << "undo does not put the levels back";
    }
    // The sliders, a cell edit, a drag, "Apply", "Reset Default", "Load
    // Custom" and "Take into set…" all change the levels.
    EXPECT_GE(steps, 12);
    EXPECT_GT(acted, 40);
}

// The table names each step the history shows, and a control only once.
TEST(UserActions, EachControlOnceAndEveryStepItNamesHasItsText)
{
    for (const UserAction& action : UserActions()) {
        SCOPED_TRACE(action.Control);
        EXPECT_EQ(UserActionOf(action.Control), &action);
        const bool namesItself = action.Step == StepKind::CellEdit || action.Step == StepKind::Drag ||
                                 action.Step == StepKind::Save || action.Step == StepKind::None;
        EXPECT_EQ(std::string(action.Text).empty(), namesItself);
    }
}

}  // namespace
}  // namespace zr7::testing
