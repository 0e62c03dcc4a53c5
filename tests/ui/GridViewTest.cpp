#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <functional>
#include <string>
#include <vector>

#include "core/CellTable.h"
#include "core/DesignerError.h"
#include "ui/GridView.h"
#include "UiTestApp.h"

namespace zr7 {
namespace {

using Events = std::vector<std::string>;

// A level-table-like model (8 columns, 3 fixed, 1 header row) with a view of
// the size of the window's level grids; every notification is recorded.
class GridViewTest : public ::testing::Test {
protected:
    explicit GridViewTest(GridView::Kind kind = GridView::Kind::Editable)
    {
        // Qt needs an application object before the first widget is created, so this comes ahead
        // of the view.
        zr7test::UiTestApp();
        // Each text names its own cell as "col/row", so "4/2" in an editor or an event shows which
        // cell it came from.
        for (int row = 0; row < kRows; ++row)
            for (int col = 0; col < 8; ++col)
                table.SetCell(col, row, std::to_string(col) + "/" + std::to_string(row));
        table.OnSelectCell = [this](int col, int row, bool&) {
            // Thrown before the event is recorded, so a refused selection leaves no "select" entry
            // behind.
            if (failSelect)
                throw DesignerError("Gitterindex außerhalb des zulässigen Bereichs");
            events.push_back("select " + std::to_string(col) + "," + std::to_string(row));
        };
        table.OnClick = [this] { events.push_back("click"); };
        table.OnSetEditText = [this](int col, int row, const std::string& text) {
            events.push_back("edit " + std::to_string(col) + "," + std::to_string(row) + " " + text);
        };
        view = std::make_unique<GridView>(table, kind, std::vector<int>{38, 45, 40, 40, 40, 40, 43, 35});
        // Stands in for the window's error handling: the view learns from the returned bool
        // whether the action went through. The count goes up before the action runs, so failed
        // actions are counted too.
        view->SetActor([this](const std::function<void()>& action) {
            ++actions;
            try {
                action();
                return true;
            } catch (const DesignerError& error) {
                errors.push_back(error.Message());
                return false;
            }
        });
        // The height leaves room for 16 rows of 19 pixels (18 for the cell, 1 for the grid line),
        // the header and 15 data rows. The row counts and page steps expected below depend on this
        // size.
        view->resize(349, 308);
        view->show();
    }

    // Valid only for a cell that is shown, since CellRect gives an empty rectangle for one
    // scrolled out of view.
    QPoint CenterOf(int col, int row) const { return view->CellRect(col, row).center(); }

    void Mouse(QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt reports the buttons still down after the event, so a release has none. A press or a
        // move carries the left button here, whether or not a press came before the move.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        // A move is not caused by a button, so its own button is NoButton; the held set alone
        // tells a drag from a hover.
        QMouseEvent event(type, QPointF(pos), view->viewport()->mapToGlobal(QPointF(pos)),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &event);
    }
    void Press(int col, int row) { Mouse(QEvent::MouseButtonPress, CenterOf(col, row)); }
    void MoveTo(int col, int row) { Mouse(QEvent::MouseMove, CenterOf(col, row)); }
    void Release(int col, int row) { Mouse(QEvent::MouseButtonRelease, CenterOf(col, row)); }

    static void Key(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                    const QString& text = {})
    {
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and its effects are in place when the call returns. No key release follows.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &press);
    }

    // Puts the current cell at (col, row) without recording it.
    void StartAt(int col, int row)
    {
        // Runs the same OnSelectCell callback as a user's selection, which is why the record is
        // emptied afterwards. With failSelect set it would throw here.
        table.UserSelectCell(col, row);
        events.clear();
    }

    static constexpr int kRows = 60;
    // Declared before the view, which works on this same table, so the table is destroyed after
    // it.
    CellTable table{8, kRows, 3, 1};
    std::unique_ptr<GridView> view;
    Events events;
    std::vector<std::string> errors;
    // Actions the view started through its actor, successful or not.
    int actions = 0;
    bool failSelect = false;
};

class ReadOnlyGridViewTest : public GridViewTest {
protected:
    ReadOnlyGridViewTest() : GridViewTest(GridView::Kind::ReadOnly) {}
};

// --- editable grid: mouse and in-place editing -------------------------------

TEST_F(GridViewTest, PressOnOtherCellSelectsAndClicksDuringThePress)
{
    StartAt(3, 1);
    Press(4, 2);
    EXPECT_EQ(events, (Events{"select 4,2", "click"}));
    EXPECT_EQ(table.Col(), 4);
    EXPECT_EQ(table.Row(), 2);
    EXPECT_FALSE(view->EditorOpen());
    Release(4, 2);
    EXPECT_EQ(events.size(), 2u);  // the editable grid reports nothing on release
}

TEST_F(GridViewTest, EditorRoundTripRaisesEditTextInTableOrder)
{
    // Starting on the pressed cell matters: a press on another cell only selects it, while a press
    // on the current one opens the editor.
    StartAt(4, 2);
    Press(4, 2);  // the current cell: the editor opens, then click
    EXPECT_EQ(events, (Events{"click"}));
    ASSERT_TRUE(view->EditorOpen());
    EXPECT_EQ(view->Editor()->text(), "4/2");

    view->Editor()->clear();
    Key(view->Editor(), Qt::Key_1, Qt::NoModifier, "1");
    Key(view->Editor(), Qt::Key_Period, Qt::NoModifier, ".");
    Key(view->Editor(), Qt::Key_5, Qt::NoModifier, "5");
    Key(view->Editor(), Qt::Key_Backspace);
    EXPECT_EQ(table.Cell(4, 2), "1.");

    events.clear();
    Press(5, 7);  // first the editor closes with its text once more, then the selection
    EXPECT_EQ(events, (Events{"edit 4,2 1.", "select 5,7", "click"}));
    EXPECT_FALSE(view->EditorOpen());
    EXPECT_EQ(table.Cell(4, 2), "1.");
}

TEST_F(GridViewTest, TypingEachChangeStoresTheCellThenReports)
{
    StartAt(4, 2);
    Press(4, 2);
    view->Editor()->clear();
    events.clear();
    Key(view->Editor(), Qt::Key_7, Qt::NoModifier, "7");
    Key(view->Editor(), Qt::Key_0, Qt::NoModifier, "0");
    EXPECT_EQ(events, (Events{"edit 4,2 7", "edit 4,2 70"}));
    EXPECT_EQ(table.Cell(4, 2), "70");

    // The cell held "70", so inserting "5" plus the line break and "12" leaves "705"; what follows
    // the break is dropped.
    view->Editor()->insert("5\r\n12");  // a pasted line ends at its line break
    EXPECT_EQ(table.Cell(4, 2), "705");
}

// A key held down elsewhere (a note played on the keyboard strip) whose
// repeats reach the grid types nothing: the editor opens on a first press
// only, and an editor already open takes the repeats as typing.
TEST_F(GridViewTest, OnlyAFirstPressOpensTheEditor)
{
    StartAt(4, 2);
    const std::string before = table.Cell(4, 2);
    for (const auto& [key, text] :
         {std::pair{Qt::Key_Q, "q"}, std::pair{Qt::Key_Return, ""}, std::pair{Qt::Key_F2, ""}}) {
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text), true);
        QApplication::sendEvent(view.get(), &repeat);
        EXPECT_FALSE(view->EditorOpen()) << text;
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(table.Cell(4, 2), before);

    Key(view.get(), Qt::Key_Q, Qt::NoModifier, "q");
    ASSERT_TRUE(view->EditorOpen());
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, QStringLiteral("q"), true);
    QApplication::sendEvent(view->Editor(), &repeat);
    EXPECT_EQ(table.Cell(4, 2), "qq");
}

TEST_F(GridViewTest, PressOnFixedCellsOnlyClosesTheEditor)
{
    StartAt(4, 2);
    Press(4, 2);
    events.clear();
    Press(4, 0);  // header row
    // Closing reports the text even though nobody changed it, and no selection or click follows.
    EXPECT_EQ(events, (Events{"edit 4,2 4/2"}));
    events.clear();
    Press(1, 5);  // fixed column
    // With the editor already closed, presses on fixed cells have nothing left to report.
    Press(2, 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(table.Col(), 4);
    EXPECT_EQ(table.Row(), 2);
}

TEST_F(GridViewTest, KeysInTheEditorCloseItBeforeMoving)
{
    StartAt(4, 2);
    Press(4, 2);
    events.clear();
    Key(view->Editor(), Qt::Key_Down);
    EXPECT_EQ(events, (Events{"edit 4,2 4/2", "select 4,3", "click"}));
    EXPECT_FALSE(view->EditorOpen());

    // Typing on a cell starts editing it with the typed text.
    events.clear();
    Key(view.get(), Qt::Key_9, Qt::NoModifier, "9");
    ASSERT_TRUE(view->EditorOpen());
    EXPECT_EQ(events, (Events{"edit 4,3 9"}));
    Key(view->Editor(), Qt::Key_Return);
    // The first entry comes from typing, the second from Return closing the editor. Return does
    // not move the current cell, so there is no "select" or "click".
    EXPECT_EQ(events, (Events{"edit 4,3 9", "edit 4,3 9"}));
    EXPECT_FALSE(view->EditorOpen());
}

TEST_F(GridViewTest, ProgramWriteToTheEditedCellReachesTheEditor)
{
    // Closing the editor must not write stale text over the program's value.
    StartAt(4, 2);
    Press(4, 2);
    table.SetCell(4, 2, "123.5");
    EXPECT_EQ(view->Editor()->text(), "123.5");
    events.clear();
    Press(6, 6);
    EXPECT_EQ(events.front(), "edit 4,2 123.5");
    EXPECT_EQ(table.Cell(4, 2), "123.5");
}

TEST_F(GridViewTest, ProgramMoveOfTheCurrentCellEndsEditingAsAKeyWould)
{
    // Every way the program moves the current cell closes the editor with its
    // edit-text event first, inside the program's write.
    const std::vector<std::pair<std::string, std::function<void()>>> moves = {
        {"row", [&] { table.SetRow(9); }},
        {"selection", [&] { table.SetSelection(GridRect{6, 3, 6, 3}); }},
        {"fixed rows", [&] { table.SetFixedRows(2); }},
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        // Undoes the "fixed rows" case so that each move starts from the same single header row,
        // whatever the order of the list.
        table.SetFixedRows(1);
        StartAt(4, 2);
        Press(4, 2);
        view->Editor()->setText("7.25");
        events.clear();
        // The press above went through the actor, so the count is reset to see only what the move
        // itself causes.
        actions = 0;
        move();
        EXPECT_FALSE(view->EditorOpen());
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), "edit 4,2 7.25");
        EXPECT_EQ(table.Cell(4, 2), "7.25");
        EXPECT_EQ(actions, 0) << "the closing runs inside the program's write, not as an action of its own";
    }
}

TEST_F(GridViewTest, AnErrorWhileTheEditorClosesStopsTheProgramsMove)
{
    StartAt(4, 2);
    Press(4, 2);
    // Replaces the recording callback. The move is made by the program, outside the actor, so the
    // exception passes through SetRow to the caller; the row stays at 2, but the editor is closed
    // all the same.
    table.OnSetEditText = [](int, int, const std::string&) { throw DesignerError("Gleitkommaüberlauf"); };
    EXPECT_THROW(table.SetRow(9), DesignerError);
    EXPECT_EQ(table.Row(), 2);
    EXPECT_FALSE(view->EditorOpen());
}

// --- keys ---------------------------------------------------------------------

struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    int startCol, startRow;
    int col, row;  // expected target; equal to the start: no events
};

class GridKeyTest : public GridViewTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(GridKeyTest, KeyMovesThroughTheTable)
{
    const KeyCase& c = GetParam();
    StartAt(c.startCol, c.startRow);
    Key(view.get(), c.key, c.modifiers);
    // A key that cannot move the cell must be silent altogether: not even a click is reported.
    if (c.col == c.startCol && c.row == c.startRow) {
        EXPECT_TRUE(events.empty());
    } else {
        EXPECT_EQ(events, (Events{"select " + std::to_string(c.col) + "," + std::to_string(c.row), "click"}));
    }
    EXPECT_EQ(table.Col(), c.col);
    EXPECT_EQ(table.Row(), c.row);
}

// PageDown moves by the 15 visible data rows, 5 to 20. PageUp from 5 would reach -10 and stops at
// row 1, the first below the header. Home and End stay in the row unless Ctrl is held, which takes
// them to the table's corners, 3,1 and 7,59.
INSTANTIATE_TEST_SUITE_P(
    Keys, GridKeyTest,
    ::testing::Values(KeyCase{Qt::Key_Down, Qt::NoModifier, 4, 5, 4, 6}, KeyCase{Qt::Key_Up, Qt::NoModifier, 4, 5, 4, 4},
                      KeyCase{Qt::Key_Up, Qt::NoModifier, 4, 1, 4, 1},      // header row is not reachable
                      KeyCase{Qt::Key_Left, Qt::NoModifier, 3, 5, 3, 5},    // nor the fixed columns
                      KeyCase{Qt::Key_Right, Qt::NoModifier, 7, 5, 7, 5},   // last column
                      KeyCase{Qt::Key_Down, Qt::NoModifier, 4, 59, 4, 59},  // last row
                      KeyCase{Qt::Key_Right, Qt::NoModifier, 4, 5, 5, 5}, KeyCase{Qt::Key_Home, Qt::NoModifier, 6, 5, 3, 5},
                      KeyCase{Qt::Key_End, Qt::NoModifier, 4, 5, 7, 5},
                      KeyCase{Qt::Key_Home, Qt::ControlModifier, 6, 30, 3, 1},
                      KeyCase{Qt::Key_End, Qt::ControlModifier, 4, 5, 7, 59},
                      KeyCase{Qt::Key_PageDown, Qt::NoModifier, 4, 5, 4, 20},  // 15 rows fit below the header
                      KeyCase{Qt::Key_PageUp, Qt::NoModifier, 4, 5, 4, 1}),
    [](const ::testing::TestParamInfo<KeyCase>& param) {
        // e.g. "Key16777237_from4_5": the Qt key code and the start cell.
        const KeyCase& c = param.param;
        // Test names must be unique within the suite: the two End cases both start at 4,5 and
        // differ only by "Ctrl". A new case with the same key, start cell and Ctrl state would
        // clash.
        return "Key" + std::to_string(c.key) + (c.modifiers ? "Ctrl" : "") + "_from" + std::to_string(c.startCol) +
               "_" + std::to_string(c.startRow);
    });

// --- read-only grid -------------------------------------------------------------

TEST_F(ReadOnlyGridViewTest, HeldButtonSelectsEachEnteredCellAndClicksOnRelease)
{
    StartAt(4, 2);
    Press(4, 2);  // the current cell is selected again
    // Still inside the cell just selected, so the drag adds no second event for it.
    MoveTo(4, 2);
    MoveTo(5, 2);
    MoveTo(5, 3);
    MoveTo(2, 3);  // fixed column: not selected
    EXPECT_EQ(events, (Events{"select 4,2", "select 5,2", "select 5,3"}));
    Release(5, 3);
    EXPECT_EQ(events, (Events{"select 4,2", "select 5,2", "select 5,3", "click"}));
    EXPECT_EQ(table.Col(), 5);
    EXPECT_EQ(table.Row(), 3);

    events.clear();
    // The release above ended the drag, so entering a cell no longer selects it; a drag has to
    // begin with a press on a selectable cell.
    MoveTo(6, 6);  // no button held
    Press(5, 0);   // header
    Release(5, 0);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(view->EditorOpen());
}

TEST_F(ReadOnlyGridViewTest, FailedSelectionReportsAndSkipsTheClick)
{
    failSelect = true;
    Press(6, 4);
    Release(6, 4);
    EXPECT_EQ(errors, (std::vector<std::string>{"Gitterindex außerhalb des zulässigen Bereichs"}));
    EXPECT_TRUE(events.empty());
    // The failed press is the one action; the release after it must not start another to deliver
    // the click.
    EXPECT_EQ(actions, 1);
}

TEST_F(ReadOnlyGridViewTest, KeysSelectAndClickAtOnce)
{
    StartAt(4, 2);
    Key(view.get(), Qt::Key_Down);
    Key(view.get(), Qt::Key_9, Qt::NoModifier, "9");  // no editing here
    EXPECT_EQ(events, (Events{"select 4,3", "click"}));
    EXPECT_FALSE(view->EditorOpen());
}

// --- the view follows the model -------------------------------------------------

TEST_F(GridViewTest, ScrollBarAndTopRowStayInStep)
{
    QScrollBar* bar = view->verticalScrollBar();
    const int visible = view->VisibleRows();
    EXPECT_EQ(visible, 15);
    // The bar counts from the first scrollable row: 60 - 15 - 1 = 44, at which the top row is 45
    // and rows 45 to 59 fill the view.
    EXPECT_EQ(bar->maximum(), kRows - visible - 1);
    EXPECT_TRUE(bar->isVisibleTo(view.get()));

    table.SetRow(40);  // the program moves the current cell: it scrolls into view
    // Scrolls just far enough to make row 40 the last one shown: the top row becomes 26 and the
    // bar stands at 25, one less for the header.
    EXPECT_EQ(table.TopRow(), 40 - visible + 1);
    EXPECT_EQ(bar->value(), table.TopRow() - 1);
    EXPECT_FALSE(view->CellRect(4, 40).isEmpty());
    EXPECT_TRUE(view->CellRect(4, 5).isEmpty());

    const GridRect before = table.Selection();
    table.SetSelection(GridRect{5, 3, 5, 3});  // a selection does not scroll
    EXPECT_EQ(table.TopRow(), 40 - visible + 1);
    EXPECT_NE(before, table.Selection());

    bar->setValue(2);  // the user drags the thumb
    EXPECT_EQ(table.TopRow(), 3);
    int col = 0, row = 0;
    // y = 24 falls in the first row below the 19-pixel header, so the hit must give the new top
    // row 3 and not row 1.
    ASSERT_TRUE(view->CellAt(QPoint(100, 19 + 5), col, row));
    EXPECT_EQ(row, 3);

    table.SetRowCount(10);  // fewer rows than fit: nothing to scroll
    EXPECT_EQ(bar->maximum(), 0);
    QApplication::processEvents();  // the scroll area hides its bar on a queued call
    EXPECT_FALSE(bar->isVisibleTo(view.get()));
    EXPECT_EQ(table.TopRow(), 1);
    table.SetFixedRows(2);
    // Row 1 is now fixed and keeps its place directly under row 0.
    EXPECT_EQ(view->CellRect(4, 1).top(), 19);
}

TEST_F(GridViewTest, DrawHookRunsAfterEachVisibleCellWithTheGridFont)
{
    struct Drawn {
        int col, row;
        QRect rect;
        bool bold;
        QColor brush;
    };
    std::vector<Drawn> drawn;
    view->SetDrawCellHook([&](QPainter& painter, int col, int row, const QRect& rect) {
        drawn.push_back({col, row, rect, painter.font().bold(), painter.brush().color()});
        // The next cell's entry records whether its font is bold, so a font left over from this
        // call would show up in the loop below.
        painter.setFont(QFont("Sans", 30, QFont::Bold));  // must not leak into the next cell
    });
    view->grab();
    ASSERT_EQ(drawn.size(), 8u * 16u);  // the header row and 15 data rows
    EXPECT_EQ(drawn.front().rect, QRect(0, 0, 38, 18));
    EXPECT_EQ(drawn[1].rect, QRect(39, 0, 45, 18));
    // Cells are drawn row by row: index 8 is the first column of row 1, which starts at 19, after
    // 18 pixels of cell and 1 of grid line.
    EXPECT_EQ(drawn[8].rect, QRect(0, 19, 38, 18));
    for (const Drawn& d : drawn) {
        EXPECT_FALSE(d.bold);
        EXPECT_EQ(d.rect, view->CellRect(d.col, d.row));
    }
    EXPECT_EQ(drawn.front().brush, view->palette().color(QPalette::Button));
}

// Cell texts written during one event are repainted in one paint that covers
// the changed cells that are shown, and nothing for a text a cell holds.
TEST_F(GridViewTest, ChangedCellsAreRepaintedTogetherAndAlone)
{
    struct PaintRecorder : QObject {
        std::vector<QRegion> regions;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                regions.push_back(static_cast<QPaintEvent*>(event)->region());
            // False lets the paint go on to the viewport; true would swallow it.
            return false;
        }
    } paints;
    view->viewport()->installEventFilter(&paints);
    // Showing the view leaves paints pending; they are handled and dropped here so that only those
    // caused by the writes below are counted.
    QApplication::processEvents();
    paints.regions.clear();

    table.SetCell(6, 4, table.Cell(6, 4));
    QApplication::processEvents();
    EXPECT_TRUE(paints.regions.empty()) << "the same text: nothing to repaint";

    table.SetCell(4, 2, "new");
    table.SetCell(5, 3, "new too");
    table.SetCell(4, 50, "scrolled out of sight");
    QApplication::processEvents();
    ASSERT_EQ(paints.regions.size(), 1u);
    // CellRect leaves out the grid line, so the union is widened by one pixel to the right and
    // below. The two cells together give x 167 to 248 and y 38 to 75; row 50 is not shown and adds
    // nothing.
    const QRect changed = view->CellRect(4, 2).united(view->CellRect(5, 3)).adjusted(0, 0, 1, 1);
    EXPECT_EQ(paints.regions.front().boundingRect(), changed);
    view->viewport()->removeEventFilter(&paints);
}

// A cell's text shows as if drawn in place on one line, 2 pixels in from the
// cell's corner and clipped to the cell.
TEST_F(GridViewTest, CellTextShowsOnOneLineClippedToTheCell)
{
    const std::vector<std::string> texts{"12.35", "a text far too long for its cell", "two\nlines\tand\ra tab"};
    for (size_t i = 0; i < texts.size(); ++i)
        table.SetCell(5, 2 + static_cast<int>(i), texts[i]);
    const QImage shot = view->viewport()->grab().toImage();
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        const QRect rect = view->CellRect(5, 2 + static_cast<int>(i));
        // The image is exactly as large as the cell, so text running past its edge is cut off just
        // as the cell should cut it.
        QImage expected(rect.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(view->palette().color(QPalette::Base));
        {
            QPainter painter(&expected);
            painter.setFont(view->font());
            painter.setPen(view->palette().color(QPalette::Text));
            painter.drawText(QRect(QPoint(0, 0), rect.size()).adjusted(2, 2, 0, 0),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(texts[i]));
        }
        // The cell is cut out of the whole picture so that its corner lies at 0,0, as in the
        // expected image.
        const QImage shown = shot.copy(rect);
        int differing = 0;
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x)
                differing += shown.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

// A cell cut off by the right or bottom edge of the view is repainted at
// every change of its text, not only at the first.
TEST_F(GridViewTest, CellCutOffByTheEdgeIsRepaintedAtEveryChange)
{
    struct PaintRecorder : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // The comparison adds 1 for a paint event and 0 for any other.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } recorder;
    view->resize(300, 300);
    view->viewport()->installEventFilter(&recorder);
    QApplication::processEvents();
    const QRect shown = view->viewport()->rect();
    int lastRow = 1;
    // CellRect is empty for rows not shown, so the loop ends at the lowest row of which at least a
    // part is visible.
    while (!view->CellRect(4, lastRow + 1).isEmpty())
        ++lastRow;
    const std::pair<int, int> cutOff[] = {{4, lastRow}, {6, 2}};
    for (const auto& [col, row] : cutOff) {
        // Guards the premise: with another layout the cell might fit whole, and the test would
        // then pass without checking a cut-off cell.
        ASSERT_FALSE(shown.contains(view->CellRect(col, row))) << col << "," << row << " is shown whole";
        // Two different texts, because the second write is the one that shows whether a repaint
        // still follows after the first.
        for (const char* text : {"first", "second"}) {
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row) + " " + text);
            recorder.paints = 0;
            table.SetCell(col, row, text);
            QApplication::processEvents();
            EXPECT_EQ(recorder.paints, 1);
        }
    }
    view->viewport()->removeEventFilter(&recorder);
}

}  // namespace
}  // namespace zr7
