// Undo and redo of the generator table, the question when the window closes
// with unsaved changes, and presses that end in an error box: the real
// window, offscreen, on a working folder holding the sample files, driven by
// mouse and keys.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTabWidget>
#include <QTimer>
#include <cctype>
#include <filesystem>

#include "application/EditHistory.h"
#include "calc/Extended.h"
#include "calc/NumberText.h"
#include "calc/TaperLevels.h"
#include "graph/GraphCoordinates.h"
#include "ui/DrawingBoxWidget.h"
#include "ui/GridView.h"
#include "ui/MainWindow.h"
#include "ui/DesignerFormTestSupport.h"
#include "ui/SliderParts.h"

namespace zr7::testing {
namespace {

using zr7test::SliderPart;

class WindowTest : public SampleFolderTest {
protected:
    WindowTest()
    {
        SetDecimalSeparator(".");
        window_ = std::make_unique<MainWindow>(form_);
        form_.Errors.Show = [this](const std::string&, const std::string& text) { errors_.push_back(text); };
        window_->AskToSaveChanges = [this] {
            ++questions_;
            return answer_;
        };
        state_.SaveDialog.Run = [this](FileDialog& dialog) {
            if (saveAs_.empty())
                return false;
            dialog.FileName = saveAs_;
            return true;
        };
        form_.FormCreate();
        window_->activateWindow();
        active_ = QTest::qWaitForWindowActive(window_.get());
    }

    void SetUp() override { ASSERT_TRUE(active_) << "shortcuts need the active window"; }

    template <typename W = QWidget>
    W* Child(const char* name) const
    {
        W* widget = window_->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    GridView* Grid() const { return Child<GridView>("StringGridGeneratorLevels"); }
    DrawingBoxWidget* Box() const { return Child<DrawingBoxWidget>("DrawingBox"); }

    // A key as the user presses it: to the widget with the focus, through
    // the window's shortcuts.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static void Undo() { Key(Qt::Key_Z, Qt::ControlModifier); }
    static void RedoShiftZ() { Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    static void RedoY() { Key(Qt::Key_Y, Qt::ControlModifier); }

    void ClickCell(int col, int row)
    {
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Grid()->CellRect(col, row).center());
    }

    // A press selects the cell, one more opens its editor; the text is typed
    // key by key and Return closes the editor. The editor is left open when
    // close is false.
    void TypeIntoCell(int col, int row, const QString& text, bool close = true)
    {
        if (state_.GeneratorTable.Col() != col || state_.GeneratorTable.Row() != row)
            ClickCell(col, row);
        ClickCell(col, row);
        ASSERT_TRUE(Grid()->EditorOpen());
        QTest::keyClicks(Grid()->Editor(), text);
        if (close)
            QTest::keyClick(Grid()->Editor(), Qt::Key_Return);
    }

    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button, Qt::MouseButtons held)
    {
        const QPointF pos(x, y);
        QMouseEvent event(type, pos, Box()->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(Box(), &event);
    }

    // Hover a TG, press, drag through heights and release at the last one.
    void DragPoint(int tg, std::initializer_list<int> heights)
    {
        const int x = TgToGraphX(tg);
        Mouse(QEvent::MouseMove, x, 100, Qt::NoButton, Qt::NoButton);
        Mouse(QEvent::MouseButtonPress, x, 100, Qt::LeftButton, Qt::LeftButton);
        int y = 100;
        for (int height : heights) {
            y = height;
            Mouse(QEvent::MouseMove, x + 40, y, Qt::NoButton, Qt::LeftButton);
        }
        Mouse(QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
    }

    void Click(const char* button) { Child<QPushButton>(button)->click(); }
    // A button or check box of another page clicked as the user clicks it:
    // on its page, then back on the page shown before.
    void ClickOnPage(int page, const char* button)
    {
        auto* pages = Child<QTabWidget>("PageControl1");
        const int shown = pages->currentIndex();
        pages->setCurrentIndex(page);
        Child<QAbstractButton>(button)->click();
        pages->setCurrentIndex(shown);
    }

    // A field's text replaced by typing.
    void TypeInto(const char* field, const QString& text)
    {
        auto* edit = Child<QLineEdit>(field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    static void SliderMouse(QScrollBar* bar, QEvent::Type type, QPoint pos, Qt::MouseButtons held)
    {
        QMouseEvent event(type, pos, bar->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    }

    // A context menu's item: its text, whether it is enabled, its first key.
    struct MenuItem {
        std::string text;
        bool enabled;
        std::string keys;
        bool operator==(const MenuItem&) const = default;
        friend void PrintTo(const MenuItem& item, std::ostream* out)
        {
            *out << '"' << item.text << "\" " << (item.enabled ? "enabled " : "disabled ") << item.keys;
        }
    };
    using MenuItems = std::vector<MenuItem>;
    struct Place {
        QWidget* widget;
        QPoint pos;
    };

    // The items of the menu that a right click at the place opens; the item
    // whose text starts with choose is chosen, else the menu is closed.
    MenuItems MenuAt(const Place& at, const QString& choose = {})
    {
        MenuItems items;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                items.push_back({action->text().toStdString(), action->isEnabled(),
                                 action->shortcut().toString().toStdString()});
                if (!choose.isEmpty() && action->text().startsWith(choose))
                    chosen = action;
            }
            menu->close();
            if (chosen)
                chosen->trigger();
        });
        // The right button's press, then the menu's request, as the desktop
        // sends them; the menu takes the release.
        QTest::mousePress(at.widget, Qt::RightButton, Qt::NoModifier, at.pos);
        QWidget* target = at.widget->childAt(at.pos) ? at.widget->childAt(at.pos) : at.widget;
        const QPoint pos = target->mapFrom(at.widget, at.pos);
        QContextMenuEvent request(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
        QApplication::sendEvent(target, &request);
        EXPECT_FALSE(items.empty()) << "a menu opened";
        // The offscreen desktop leaves no window active after a popup.
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        return items;
    }

    // "Load Custom" picks this file in the open dialog.
    void LoadCustom(const std::string& path)
    {
        state_.OpenDialog.Run = [path](FileDialog& dialog) {
            dialog.FileName = path;
            return true;
        };
        Click("ButtonLoadCustom");
    }

    // The sample generator file, cut after `tgs` TG lines, with TG 13's
    // "1955" level replaced.
    std::string CustomLevels(int tgs, const std::string& level13) const
    {
        const std::string sample = Sample("GeneratorLevels.csv");
        std::string out;
        size_t start = 0;
        for (int line = 0; line <= tgs && start < sample.size(); ++line) {
            const size_t end = sample.find("\r\n", start) + 2;
            std::string text = sample.substr(start, end - start);
            if (line == 13) {
                size_t field = 0;
                for (int comma = 0; comma < 3; ++comma)
                    field = text.find(',', field) + 1;
                text.replace(field, text.find(',', field) - field, level13);
            }
            out += text;
            start = end;
        }
        return out;
    }

    // What the graph shows after a full refresh of the state as it stands.
    QImage FreshGraph()
    {
        form_.GraphRefresh(state_.SelectedSet);
        return Box()->Image();
    }

    std::unique_ptr<MainWindow> window_;
    bool active_ = false;
    UnsavedChoice answer_ = UnsavedChoice::Cancel;
    int questions_ = 0;
    std::string saveAs_;  // the save dialog's choice; empty: cancelled
};

// What the user sees of the data: the generator and taper tables, and the
// position of the one slider that a step moves.
struct Seen {
    TableContents generator;
    TableContents taper;
    int range1955;
};

class UndoTest : public WindowTest {
protected:
    // The slider's position counts only where a step puts it back.
    Seen Now(bool slider = true) const
    {
        return Seen{state_.GeneratorTable.Contents(), state_.TaperTable.Contents(),
                    slider ? state_.Range1955.Position() : -1};
    }

    // Undo or redo put back what was seen, with the taper table and the
    // graph following, the current cell where it was, and say so.
    void ExpectShown(const Seen& expected, const QString& status, const std::string& what)
    {
        EXPECT_TRUE(SameContents(state_.GeneratorTable.Contents(), expected.generator)) << what;
        EXPECT_TRUE(SameContents(state_.TaperTable.Contents(), expected.taper)) << what;
        if (expected.range1955 >= 0) {
            EXPECT_EQ(state_.Range1955.Position(), expected.range1955) << what;
            EXPECT_EQ(Child<QScrollBar>("Range1955")->value(), expected.range1955) << what;
        }
        EXPECT_EQ(window_->StatusText(), status) << what;
        const QImage shown = Box()->Image();
        EXPECT_TRUE(shown == FreshGraph()) << what << ": the graph shows the levels";
    }
};

TEST_F(UndoTest, EachKindOfStepIsUndoneAndRedoneWithTheTaperTableAndGraphFollowing)
{
    const std::string shorter = Here("shorter.csv");
    WriteBytes(shorter, CustomLevels(50, "3.25"));
    struct Step {
        const char* what;
        std::function<void()> perform;
        QString text;
        bool setsSlider = false;  // the reset sets the sliders from the settings file
    };
    const Step steps[] = {
        {"cell edit", [&] { TypeIntoCell(3, 10, "12.5"); }, "edit of TG 10, 1955"},
        {"drag", [&] { DragPoint(20, {60, 90, 120}); }, "drag of TG 20, 1955"},
        {"click on the graph", [&] { DragPoint(30, {}); }, "level edit of TG 30, 1955"},
        {"two moves of a slider",
         [&] {
             auto* range = Child<QScrollBar>("Range1955");
             range->triggerAction(QAbstractSlider::SliderSingleStepAdd);
             range->triggerAction(QAbstractSlider::SliderPageStepAdd);
         },
         "move of Range 1955"},
        {"Apply", [&] { ClickOnPage(kPageTaperingLevels, "ButtonCalcTaper"); }, "Apply"},
        {"Load Custom", [&] { LoadCustom(shorter); }, "Load Custom"},
        {"Reset Default", [&] { Click("ButtonResetDefaults"); }, "Reset Default", true},
    };
    const Seen start = Now();
    for (const Step& step : steps) {
        const Seen before = Now(!step.setsSlider);
        step.perform();
        ASSERT_TRUE(errors_.empty()) << step.what << ": " << errors_.front();
        const Seen after = Now(!step.setsSlider);
        ASSERT_FALSE(SameContents(before.generator, after.generator)) << step.what;
        const int col = state_.GeneratorTable.Col();
        const int row = state_.GeneratorTable.Row();
        const int hover = state_.HoverX;

        Undo();
        ExpectShown(before, "Undo: " + step.text, step.what);
        EXPECT_EQ(state_.GeneratorTable.Col(), col) << step.what;
        EXPECT_EQ(state_.GeneratorTable.Row(), row) << step.what;
        EXPECT_EQ(state_.HoverX, hover) << step.what << ": no cell selection ran";
        RedoShiftZ();
        ExpectShown(after, "Redo: " + step.text, step.what);
        Undo();
        RedoY();
        ExpectShown(after, "Redo: " + step.text, step.what);
    }
    EXPECT_TRUE(errors_.empty());

    // Back through all of them to the start.
    for (size_t i = 0; i < std::size(steps); ++i)
        Undo();
    ExpectShown(start, "Undo: edit of TG 10, 1955", "all undone");
}

// The status bar keeps the step's name a while, also with the pointer moving
// over a control, and says when there is no step.
TEST_F(UndoTest, TheStatusBarNamesTheStepForAWhileOrSaysThereIsNone)
{
    Undo();
    EXPECT_EQ(window_->StatusText(), "Nothing to undo");
    RedoY();
    EXPECT_EQ(window_->StatusText(), "Nothing to redo");

    TypeIntoCell(3, 10, "12.5");
    Undo();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(Child("Range1955"), &enter);
    EXPECT_EQ(window_->StatusText(), "Undo: edit of TG 10, 1955");
    const QString hint = MainWindow::OwnHint(Child("Range1955"));
    ASSERT_FALSE(hint.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window_->StatusText() == hint; }, MainWindow::kNoteHoldMs + 2000))
        << "then the hint of the control under the pointer";
}

// A row count restored below the current row moves the current cell into the
// table without running the grid's handlers.
TEST_F(UndoTest, RestoringFewerRowsMovesTheCurrentCellQuietly)
{
    WriteBytes(Here("shorter.csv"), CustomLevels(50, "3.25"));
    LoadCustom(Here("shorter.csv"));
    Undo();
    state_.GeneratorTable.UserSelectCell(5, 80);
    ASSERT_EQ(state_.SelectedSet, 2);
    state_.HoverX = 7;
    RedoY();
    EXPECT_EQ(state_.GeneratorTable.RowCount(), 51);
    EXPECT_EQ(state_.GeneratorTable.Col(), 5);
    EXPECT_EQ(state_.GeneratorTable.Row(), 50);
    EXPECT_EQ(state_.HoverX, 7) << "no cell selection ran";
    EXPECT_EQ(state_.SelectedSet, 2);
}

// A failed action stays a step: what it changed can be undone.
TEST_F(UndoTest, AFailedLoadCanBeUndone)
{
    const TableContents before = state_.GeneratorTable.Contents();
    WriteBytes(Here("header.csv"), "TG#,\"Ref B3\",FiltC,1955,1961,1972,Recap,Test\r\n");
    LoadCustom(Here("header.csv"));
    ASSERT_EQ(errors_.size(), 1u);
    ASSERT_EQ(state_.GeneratorTable.RowCount(), 1);
    Undo();
    EXPECT_TRUE(SameContents(state_.GeneratorTable.Contents(), before));
    EXPECT_EQ(state_.GeneratorTable.FixedRows(), 1);
    EXPECT_EQ(window_->StatusText(), "Undo: Load Custom");
}

// Recording a step runs nothing more: "Load Custom" leaves the graph showing
// the selector's set ("1972" after the start), not the selected set ("1955").
TEST_F(UndoTest, RecordingAStepRunsNothing)
{
    ASSERT_NE(state_.ComboBoxShowSet.ItemIndex(), state_.SelectedSet);
    WriteBytes(Here("custom.csv"), CustomLevels(91, "3.25"));
    LoadCustom(Here("custom.csv"));
    const QImage shown = Box()->Image();
    form_.GraphRefresh(state_.ComboBoxShowSet.ItemIndex());
    EXPECT_TRUE(shown == Box()->Image());
}

// Steps that changed nothing are not recorded: a cancelled "Load Custom" and
// an edit that typed the text the cell had.
TEST_F(UndoTest, ActionsThatChangeNothingAreNoSteps)
{
    TypeIntoCell(4, 5, "7");
    state_.OpenDialog.Run = [](FileDialog&) { return false; };
    Click("ButtonLoadCustom");
    TypeIntoCell(4, 5, "7");
    Undo();
    EXPECT_EQ(window_->StatusText(), "Undo: edit of TG 5, 1961");
    EXPECT_NE(state_.GeneratorTable.Cell(4, 5), "7");
}

// While a text editor has the focus, the keys undo and redo its own text;
// elsewhere they reach the history, which first closes an open editor.
TEST_F(UndoTest, AnErrorDuringADragEndsTheDrag)
{
    TypeIntoCell(3, 10, "12.5");
    const std::string edited = state_.GeneratorTable.Cell(3, 10);
    const std::string reference = state_.GeneratorTable.Cell(1, 50);
    // A reference level beyond the double range fails every redraw of the
    // graph; the error box that opens during the drag takes the release.
    state_.GeneratorTable.SetCell(1, 50, "1e400");
    const int x = TgToGraphX(30);
    Mouse(QEvent::MouseMove, x, 100, Qt::NoButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonPress, x, 100, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, x, 120, Qt::NoButton, Qt::LeftButton);
    ASSERT_FALSE(errors_.empty());

    Undo();
    EXPECT_NE(state_.GeneratorTable.Cell(3, 10), edited) << "the edit before the drag is undone";
    EXPECT_EQ(state_.GeneratorTable.Cell(1, 50), reference);
}

// A press that steps a control while it is held, in a state where every
// step fails: one error box for the press, and the control moved by the one
// step that failed. The box here records and returns at once, as a real
// box's modal loop would return after the user's click, so the press is
// still held while it shows.
TEST_F(WindowTest, APressHeldThroughAnErrorGivesOneBox)
{
    // A reference level that the sets take over makes a taper product beyond
    // the integer range: every slider step, cell edit and graph redraw fails.
    const TableContents levels = state_.GeneratorTable.Contents();
    const auto failing = [&](bool fail) {
        state_.GeneratorTable.RestoreContents(levels);
        if (fail)
            state_.GeneratorTable.SetCell(1, 50, "1e20");
    };
    auto* range = Child<QScrollBar>("Range1955");
    const auto holdMouse = [range](QStyle::SubControl part) {
        const QPoint at = SliderPart(range, part);
        SliderMouse(range, QEvent::MouseButtonPress, at, Qt::LeftButton);
        QTest::qWait(2000);
        SliderMouse(range, QEvent::MouseButtonRelease, at, Qt::NoButton);
    };
    // A key held: its first press, the desktop's repeats, its release.
    const auto holdKey = [](QWidget* widget, Qt::Key key, const QString& text) {
        widget->setFocus();
        for (int repeat = 0; repeat <= 20; ++repeat) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text, repeat > 0);
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            if (repeat < 20) {
                QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, true);
                QApplication::sendEvent(QApplication::focusWidget(), &release);
            }
        }
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text, false);
        QApplication::sendEvent(QApplication::focusWidget(), &release);
    };
    const auto slider = [range] { return range->value(); };
    const struct {
        const char* what;
        std::function<void()> hold;
        std::function<int()> moved;  // where the press moved what it steps
        int step;                    // how far the failed step moved it; -1: any way
    } cases[] = {
        {"slider arrow", [&] { holdMouse(QStyle::SC_ScrollBarAddLine); }, slider, 1},
        {"slider track", [&] { holdMouse(QStyle::SC_ScrollBarAddPage); }, slider, 1},
        {"slider keys", [&] { holdKey(range, Qt::Key_Right, {}); }, slider, 1},
        {"slider thumb dragged",
         [&] {
             const QPoint thumb = SliderPart(range, QStyle::SC_ScrollBarSlider);
             SliderMouse(range, QEvent::MouseButtonPress, thumb, Qt::LeftButton);
             for (int dx : {10, 20, 30})
                 SliderMouse(range, QEvent::MouseMove, thumb + QPoint(dx, 0), Qt::LeftButton);
             SliderMouse(range, QEvent::MouseButtonRelease, thumb + QPoint(30, 0), Qt::NoButton);
         },
         slider, -1},
        // A cell whose selection fails stays unselected.
        {"grid arrow key", [&] { holdKey(Grid(), Qt::Key_Down, {}); }, [&] { return state_.GeneratorTable.Row(); }, 0},
        {"key typed into a cell",
         [&] {
             failing(false);
             ClickCell(4, 9);
             ClickCell(4, 9);
             ASSERT_TRUE(Grid()->EditorOpen());
             QTest::keyClick(Grid()->Editor(), Qt::Key_End);
             failing(true);
             holdKey(Grid()->Editor(), Qt::Key_5, QStringLiteral("5"));
         },
         [&] { return static_cast<int>(state_.GeneratorTable.Cell(4, 9).size()); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state_.Range1955.RestorePosition(80);
        failing(true);
        const int before = c.moved();
        std::vector<int> movedAtBox;
        form_.Errors.Show = [&](const std::string&, const std::string& text) {
            errors_.push_back(text);
            movedAtBox.push_back(c.moved());
        };
        errors_.clear();
        c.hold();
        EXPECT_EQ(errors_, std::vector<std::string>{"Ungültige Gleitkommaoperation."});
        ASSERT_FALSE(movedAtBox.empty());
        EXPECT_EQ(c.moved(), movedAtBox.front()) << "nothing moved after the box";
        if (c.step >= 0)
            EXPECT_EQ(movedAtBox.front(), before + c.step);
        else
            EXPECT_NE(movedAtBox.front(), before);
    }
}

TEST_F(UndoTest, TextEditorsKeepTheirOwnUndo)
{
    TypeIntoCell(3, 4, "9");
    const std::string six = state_.GeneratorTable.Cell(3, 6);
    TypeIntoCell(3, 6, "8", false);
    ASSERT_TRUE(Grid()->Editor()->hasFocus());
    Undo();
    EXPECT_TRUE(Grid()->EditorOpen());
    EXPECT_EQ(state_.GeneratorTable.Cell(3, 6), six) << "the editor's text went back, and the cell with it";
    EXPECT_EQ(state_.GeneratorTable.Cell(3, 4), "9") << "the earlier edit stays";
    RedoY();
    EXPECT_EQ(state_.GeneratorTable.Cell(3, 6), "8");

    Child("Range1955")->setFocus();
    ASSERT_TRUE(Grid()->EditorOpen());
    Undo();
    EXPECT_FALSE(Grid()->EditorOpen());
    EXPECT_EQ(window_->StatusText(), "Undo: edit of TG 6, 1955");
    EXPECT_EQ(state_.GeneratorTable.Cell(3, 6), six);
    EXPECT_EQ(state_.GeneratorTable.Cell(3, 4), "9");

    Child<QTabWidget>("PageControl1")->setCurrentIndex(kPageTaperingLevels);
    auto* factor = Child<QLineEdit>("EditFilterFac");
    const std::string text = state_.EditFilterFac.Text();
    factor->setFocus();
    QTest::keyClick(factor, Qt::Key_End);
    QTest::keyClicks(factor, "5");
    ASSERT_EQ(state_.EditFilterFac.Text(), text + "5");
    Undo();
    EXPECT_EQ(state_.EditFilterFac.Text(), text);
    RedoShiftZ();
    EXPECT_EQ(state_.EditFilterFac.Text(), text + "5");
    EXPECT_EQ(state_.GeneratorTable.Cell(3, 6), six);
    EXPECT_EQ(state_.GeneratorTable.Cell(3, 4), "9");
}

TEST_F(UndoTest, SaveCustomAfterUndoingAnEditWritesTheBytesOfBefore)
{
    saveAs_ = Here("before.csv");
    Click("Button4");
    TypeIntoCell(5, 12, "4.5");
    DragPoint(14, {150});
    Undo();
    Undo();
    saveAs_ = Here("undone.csv");
    Click("Button4");
    EXPECT_EQ(ReadBytes(Here("undone.csv")), ReadBytes(Here("before.csv")));
    RedoY();
    ASSERT_EQ(state_.GeneratorTable.Cell(5, 12), "4.5");
    saveAs_ = Here("redone.csv");
    Click("Button4");
    EXPECT_NE(ReadBytes(Here("redone.csv")), ReadBytes(Here("before.csv")));
    EXPECT_TRUE(errors_.empty());
}

// "Reset Default" sets the sliders, the scale fields, the filter factor and
// switch from the settings file: undone, all of them are back with the
// table, so that "Save All" and the settings file written at close give the
// bytes of before; redone, those of after.
TEST_F(UndoTest, AResetUndoneAndRedonePutsBackEverythingItSet)
{
    const std::string settingsFile = ReadBytes(Here("ZR75_tapering.ini"));
    Child<QScrollBar>("Range1961")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Child<QScrollBar>("VarianceRecap")->triggerAction(QAbstractSlider::SliderSingleStepSub);
    TypeInto("EditScale2", "0.8");
    Child<QTabWidget>("PageControl1")->setCurrentIndex(kPageTaperingLevels);
    TypeInto("EditFilterFac", "0.9");
    Child<QCheckBox>("CheckBoxFilterCorr")->click();
    ASSERT_TRUE(state_.CheckBoxFilterCorr.Checked());

    // What "Save All" writes and what closing stores; the settings file on
    // disk is put back for the reset to read.
    struct Written {
        std::vector<std::string> tapers;
        std::string settings;
    };
    const auto written = [&] {
        Click("Button5");
        Written files;
        for (const char* name : {"taper1.dat", "taper2.dat", "taper3.dat", "taper4.dat"})
            files.tapers.push_back(ReadBytes(Here(name)));
        form_.FormDestroy();
        files.settings = ReadBytes(Here("ZR75_tapering.ini"));
        WriteBytes(Here("ZR75_tapering.ini"), settingsFile);
        return files;
    };
    // What the controls show.
    const auto shown = [&] {
        QStringList values;
        for (const char* slider : {"Range1955", "Variance1955", "Range1961", "Variance1961", "RangeRecap",
                                   "VarianceRecap"})
            values << QString::number(Child<QScrollBar>(slider)->value());
        for (const char* field : {"EditScale1", "EditScale2", "EditScale3", "EditScale4", "EditFilterFac"})
            values << Child<QLineEdit>(field)->text();
        values << QString::number(Child<QCheckBox>("CheckBoxFilterCorr")->isChecked());
        return values.join(' ').toStdString();
    };
    const Written before = written();
    const std::string shownBefore = shown();
    Click("ButtonResetDefaults");
    const Written after = written();
    const std::string shownAfter = shown();
    ASSERT_NE(after.tapers, before.tapers);
    ASSERT_NE(after.settings, before.settings);

    Child("StringGridGeneratorLevels")->setFocus();
    Undo();
    EXPECT_EQ(window_->StatusText(), "Undo: Reset Default");
    EXPECT_EQ(shown(), shownBefore);
    const Written undone = written();
    EXPECT_EQ(undone.tapers, before.tapers);
    EXPECT_EQ(undone.settings, before.settings);

    RedoY();
    EXPECT_EQ(shown(), shownAfter);
    const Written redone = written();
    EXPECT_EQ(redone.tapers, after.tapers);
    EXPECT_EQ(redone.settings, after.settings);
    EXPECT_TRUE(errors_.empty());
}

// A reset or load that leaves the table as it was is still a step when it
// sets anything else. Undone, it puts back only what it set, and the memo
// names the file loaded before.
TEST_F(UndoTest, AResetOrLoadIsAStepWhenItSetsAnything)
{
    WriteBytes(Here("same.csv"), Sample("GeneratorLevels.csv"));
    LoadCustom(Here("same.csv"));
    TypeInto("EditScale3", "0.5");
    Click("ButtonResetDefaults");
    ASSERT_EQ(state_.EditScale3.Text(), "1");
    ASSERT_EQ(state_.LoadedFileField.Text(), "GeneratorLevels.csv");

    Child("StringGridGeneratorLevels")->setFocus();
    Undo();
    EXPECT_EQ(window_->StatusText(), "Undo: Reset Default");
    EXPECT_EQ(Child<QLineEdit>("EditScale3")->text(), "0.5");
    EXPECT_EQ(Child<QPlainTextEdit>("Memo1")->toPlainText().toStdString(), Here("same.csv"));
    Undo();
    EXPECT_EQ(window_->StatusText(), "Undo: Load Custom");
    EXPECT_EQ(Child<QPlainTextEdit>("Memo1")->toPlainText(), "GeneratorLevels.csv");
    EXPECT_EQ(state_.EditScale3.Text(), "0.5") << "the load did not set it";
    Undo();
    EXPECT_EQ(window_->StatusText(), "Nothing to undo");
}

// One press on a slider, on an arrow or the thumb, is one step however far
// it moves; so is a burst of keys. Separate presses are separate steps.
TEST_F(UndoTest, EachSliderGestureIsAStep)
{
    auto* range = Child<QScrollBar>("Range1955");
    const int start = range->value();
    const QPoint arrow = SliderPart(range, QStyle::SC_ScrollBarAddLine);
    for (int click = 0; click < 2; ++click) {
        SliderMouse(range, QEvent::MouseButtonPress, arrow, Qt::LeftButton);
        SliderMouse(range, QEvent::MouseButtonRelease, arrow, Qt::NoButton);
    }
    ASSERT_EQ(range->value(), start + 2);
    const QPoint thumb = SliderPart(range, QStyle::SC_ScrollBarSlider);
    SliderMouse(range, QEvent::MouseButtonPress, thumb, Qt::LeftButton);
    for (int dx : {10, 20, 30})
        SliderMouse(range, QEvent::MouseMove, thumb + QPoint(dx, 0), Qt::LeftButton);
    SliderMouse(range, QEvent::MouseButtonRelease, thumb + QPoint(30, 0), Qt::NoButton);
    const int dragged = range->value();
    ASSERT_GT(dragged, start + 3);
    range->setFocus();
    Key(Qt::Key_Right, Qt::NoModifier);
    Key(Qt::Key_Right, Qt::NoModifier);
    QTest::qWait(static_cast<int>(kSliderBurstGap.count()) + 200);
    Key(Qt::Key_Right, Qt::NoModifier);
    ASSERT_EQ(range->value(), dragged + 3);

    for (int expected : {dragged + 2, dragged, start + 2, start + 1, start}) {
        Undo();
        EXPECT_EQ(range->value(), expected);
        EXPECT_EQ(state_.Range1955.Position(), expected);
    }
    EXPECT_EQ(window_->StatusText(), "Undo: move of Range 1955");
    EXPECT_TRUE(errors_.empty());
}

// The keys move a slider toward the end of its "-  0 +" label that they
// point to: Right, Up and Page Up toward "+", its maximum.
TEST_F(UndoTest, KeysMoveASliderTheWayItsLabelShows)
{
    auto* range = Child<QScrollBar>("Range1961");
    range->setFocus();
    const struct {
        Qt::Key key;
        int move;
    } keys[] = {{Qt::Key_Right, 1}, {Qt::Key_Left, -1},  {Qt::Key_Up, 1},
                {Qt::Key_Down, -1}, {Qt::Key_PageUp, 1}, {Qt::Key_PageDown, -1}};
    for (const auto& press : keys) {
        const int before = state_.Range1961.Position();
        Key(press.key, Qt::NoModifier);
        EXPECT_EQ(state_.Range1961.Position(), before + press.move) << QKeySequence(press.key).toString().toStdString();
    }
    Key(Qt::Key_End, Qt::NoModifier);
    EXPECT_EQ(state_.Range1961.Position(), 150);
    Key(Qt::Key_Home, Qt::NoModifier);
    EXPECT_EQ(state_.Range1961.Position(), 25);
}

// A right click on either level grid or on the graph offers the next steps
// with their keys; the graph's right click sets no level and leaves no
// press behind.
TEST_F(UndoTest, TheContextMenusOfferTheNextSteps)
{
    const TableContents start = state_.GeneratorTable.Contents();
    const Place graph{Box(), QPoint(TgToGraphX(30), 100)};
    EXPECT_EQ(MenuAt(graph), (MenuItems{{"Undo", false, "Ctrl+Z"}, {"Redo", false, "Ctrl+Shift+Z"}}));
    EXPECT_TRUE(SameContents(state_.GeneratorTable.Contents(), start)) << "no level set";

    TypeIntoCell(3, 5, "12.5");
    TypeIntoCell(3, 6, "13.5");
    Undo();
    const Place grid{Grid(), Grid()->CellRect(4, 8).center()};
    EXPECT_EQ(MenuAt(grid), (MenuItems{{"Undo edit of TG 5, 1955", true, "Ctrl+Z"},
                                       {"Redo edit of TG 6, 1955", true, "Ctrl+Shift+Z"}}));

    Child<QTabWidget>("PageControl1")->setCurrentIndex(kPageTaperingLevels);
    auto* taper = Child<GridView>("StringGridTaperLevels");
    MenuAt({taper, taper->CellRect(4, 8).center()}, "Undo");
    EXPECT_EQ(window_->StatusText(), "Undo: edit of TG 5, 1955");
    EXPECT_TRUE(SameContents(state_.GeneratorTable.Contents(), start));
    MenuAt(graph, "Redo");
    EXPECT_EQ(window_->StatusText(), "Redo: edit of TG 5, 1955");
    EXPECT_EQ(state_.GeneratorTable.Cell(3, 5), "12.5");

    EXPECT_FALSE(Box()->ButtonsHeld());
    Undo();
    EXPECT_EQ(window_->StatusText(), "Undo: edit of TG 5, 1955");
    EXPECT_TRUE(errors_.empty());
}

// The character that starts an edit on a cell is the editor's first
// undoable insertion: the editor's undo takes the typing back to the
// cell's text.
TEST_F(UndoTest, TheFirstTypedCharacterOfAnEditIsUndoneInTheEditor)
{
    ClickCell(4, 9);
    const std::string before = state_.GeneratorTable.Cell(4, 9);
    QTest::keyClicks(Grid(), "7");
    ASSERT_TRUE(Grid()->EditorOpen());
    QTest::keyClicks(Grid()->Editor(), "5");
    ASSERT_EQ(state_.GeneratorTable.Cell(4, 9), "75");
    Undo();
    EXPECT_EQ(Grid()->Editor()->text().toStdString(), before);
    EXPECT_EQ(state_.GeneratorTable.Cell(4, 9), before);
    RedoY();
    EXPECT_EQ(state_.GeneratorTable.Cell(4, 9), "75");
}

// The real question box: its texts and buttons.
// Each key typed into a level cell, and the Return that closes the editor,
// leave the taper table, the error box and the graph as a calculation of all
// wires from the same tables would, whatever came before: another TG's
// overflowing level, a fault in the typed TG, undo and redo, the filter.
TEST_F(UndoTest, EachTypedKeyGivesTheCellsAndErrorOfAFullCalculation)
{
    struct Step {
        const char* what;
        std::function<void()> before;
        int col;
        int row;
        const char* keys;
        const char* error;  // raised by the last key, none if empty
    };
    const Step steps[] = {
        {"a level", {}, 3, 13, "2.5", ""},
        {"a level with the filter on", [&] { ClickOnPage(kPageTaperingLevels, "CheckBoxFilterCorr"); }, 4, 17, "3.5",
         ""},
        {"after another TG's level overflowed", [&] { TypeIntoCell(6, 16, "1e400"); }, 3, 13, "2.75", kFloatOverflow},
        {"after the other TG's level was put back by undo",
         [&] {
             Undo();
             Undo();
         },
         5, 13, "1e19", kFloatInvalid},
        {"the typed TG mended", {}, 5, 13, "3", ""},
        {"after an undo", [&] { TypeIntoCell(3, 10, "12.5"); Undo(); }, 3, 10, "4", ""},
        {"after an undo and a redo",
         [&] {
             TypeIntoCell(6, 10, "1.5");
             TypeIntoCell(7, 10, "30");
             Undo();
             Undo();
             RedoY();
         },
         6, 10, "0.25", ""},
    };
    // A calculation of all wires from the tables as they stand, over a copy
    // of the taper table as it was: the cells it leaves and its error.
    auto fullRunOver = [&](const TableContents& taper) {
        CellTable copy(8, 2, 3, 1);
        copy.RestoreContents(taper);
        const std::string error = ErrorOf([&] {
            CalcTaperLevels(state_.GeneratorTable, copy, state_.CheckBoxFilterCorr.Checked());
        });
        return std::pair{copy.Contents(), error};
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.before)
            step.before();
        if (state_.GeneratorTable.Col() != step.col || state_.GeneratorTable.Row() != step.row)
            ClickCell(step.col, step.row);
        ClickCell(step.col, step.row);
        ASSERT_TRUE(Grid()->EditorOpen());
        std::vector<std::function<void()>> keys;
        for (const char* key = step.keys; *key; ++key)
            keys.push_back([this, key] { QTest::keyClick(Grid()->Editor(), *key); });
        keys.push_back([this] { QTest::keyClick(Grid()->Editor(), Qt::Key_Return); });
        std::string error;
        for (size_t i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE(i < keys.size() - 1 ? std::string(1, step.keys[i]) : "Return");
            const TableContents before = state_.TaperTable.Contents();
            errors_.clear();
            keys[i]();
            const auto [expected, expectedError] = fullRunOver(before);
            error = expectedError;
            EXPECT_TRUE(SameContents(state_.TaperTable.Contents(), expected));
            EXPECT_EQ(errors_, error.empty() ? std::vector<std::string>{} : std::vector<std::string>{ErrorBoxText(error)});
            if (error.empty()) {
                const QImage shown = Box()->Image();
                EXPECT_TRUE(shown == FreshGraph()) << "the graph shows the levels";
            }
        }
        EXPECT_EQ(error, step.error);
    }
}

TEST_F(WindowTest, TheCloseQuestionAsksWithItsThreeButtons)
{
    QStringList seen;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen << box->windowTitle() << box->text();
        for (QAbstractButton* button : box->buttons())
            seen << button->text();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == "Cancel")
                button->click();
    });
    EXPECT_EQ(AskAboutUnsavedChanges(window_.get()), UnsavedChoice::Cancel);
    seen.sort();
    QStringList expected{"ZR7 Tapering Designer", "Save the changed generator levels before closing?",
                         QString::fromUtf8("Save Custom\u2026"), "Discard", "Cancel"};
    expected.sort();
    EXPECT_EQ(seen, expected);
}

// What closing the window does after the user's actions: whether it asks,
// what the answer does, and whether the window closes.
struct CloseCase {
    const char* what;
    const char* actions;  // e: a cell edit, o: one left open, s: "Save Custom", u: undo, r: redo
    UnsavedChoice answer;
    const char* saveAs;  // the save dialog's choice when asked; "" cancels
    bool asked;
    bool closes;
};

class CloseTest : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseTest, ClosingAsksOnlyAfterUnsavedManualChanges)
{
    const CloseCase& c = GetParam();
    std::filesystem::create_directory(Here("folder.csv"));
    // Synthesis is no manual change.
    Child<QScrollBar>("VarianceRecap")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ClickOnPage(kPageTaperingLevels, "ButtonCalcTaper");
    std::string edits = "3.5";
    for (const char* action = c.actions; *action; ++action) {
        switch (*action) {
        case 'e':
        case 'o':
            TypeIntoCell(6, 3, QString::fromStdString(edits), *action == 'e');
            edits += "1";
            break;
        case 's':
            saveAs_ = Here("first.csv");
            Click("Button4");
            break;
        case 'u':
            Undo();
            break;
        case 'r':
            RedoY();
            break;
        }
    }
    answer_ = c.answer;
    saveAs_ = c.saveAs[0] ? Here(c.saveAs) : "";
    const std::string settings = ReadBytes(Here("ZR75_tapering.ini"));

    window_->close();
    EXPECT_EQ(questions_, c.asked ? 1 : 0);
    EXPECT_EQ(window_->isVisible(), !c.closes);
    EXPECT_EQ(ReadBytes(Here("ZR75_tapering.ini")), settings) << "closing alone writes no settings";
    if (c.answer == UnsavedChoice::SaveCustom && std::string(c.saveAs) == "saved.csv") {
        ASSERT_EQ(state_.GeneratorTable.Cell(6, 3), "3.5");
        saveAs_ = Here("again.csv");
        form_.SaveCustomClick();
        EXPECT_EQ(ReadBytes(Here("saved.csv")), ReadBytes(Here("again.csv"))) << "the table with the edit";
        window_->show();
        window_->close();
        EXPECT_EQ(questions_, 1) << "saved: no question any more";
    }
    EXPECT_EQ(errors_.size(), std::string(c.saveAs) == "folder.csv" ? 1u : 0u);
}

const CloseCase kCloseCases[] = {
    {"no manual change", "", UnsavedChoice::Cancel, "", false, true},
    {"edit undone", "eu", UnsavedChoice::Cancel, "", false, true},
    {"edit saved", "es", UnsavedChoice::Cancel, "", false, true},
    {"edit saved, undone and redone", "esur", UnsavedChoice::Cancel, "", false, true},
    {"edit after the save", "ese", UnsavedChoice::Cancel, "", true, false},
    {"edit still being typed", "o", UnsavedChoice::Cancel, "", true, false},
    {"edit, Discard", "e", UnsavedChoice::Discard, "", true, true},
    {"edit, Cancel", "e", UnsavedChoice::Cancel, "", true, false},
    {"edit, Save Custom", "e", UnsavedChoice::SaveCustom, "saved.csv", true, true},
    {"edit, Save Custom cancelled", "e", UnsavedChoice::SaveCustom, "", true, false},
    {"edit, Save Custom fails", "e", UnsavedChoice::SaveCustom, "folder.csv", true, false},
};
INSTANTIATE_TEST_SUITE_P(Outcomes, CloseTest, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& param) {
                             std::string name;
                             for (const char* p = param.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

}  // namespace
}  // namespace zr7::testing
