// A key held on the listening panel's keyboard while the user goes on
// editing, with every key and pointer event through a real X server whose
// auto-repeat is on: the held key's repeats reach no other control, the drag
// writes only its own level, the key keeps sounding, and undo takes the drag
// back. The program runs on the xcb platform against a private X server
// (bench/x11.sh starts it).
#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <memory>

#include <xcb/xcb.h>

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Names of X that Qt uses for its own.
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef None
#undef Bool
#undef Status

#include "calc/NumberText.h"
#include "core/TableLayout.h"
#include "graph/GraphCoordinates.h"
#include "ui/DesignerFormTestSupport.h"
#include "ui/DrawingBoxWidget.h"
#include "ui/GridView.h"
#include "ui/KeyboardStrip.h"
#include "ui/ListenPanel.h"
#include "ui/MainWindow.h"

namespace zr7::testing {
namespace {

using zr7test::EventsUntil;

// The user at the X server: keys and the pointer through XTest, as xdotool
// sends them, on a connection of its own.
class XUser {
public:
    XUser() : display_(XOpenDisplay(nullptr)) {}
    ~XUser()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    XUser(const XUser&) = delete;
    XUser& operator=(const XUser&) = delete;

    bool Ready() const
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
    }
    // The server repeats a held key after its delay, as a desktop's does.
    void RepeatHeldKeys(unsigned delayMs, unsigned intervalMs)
    {
        XAutoRepeatOn(display_);
        XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, delayMs, intervalMs);
        XSync(display_, 0);
    }
    void Key(KeySym key, bool down)
    {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), down ? 1 : 0, CurrentTime);
        XFlush(display_);
    }
    void MoveTo(QWidget& widget, QPoint pos)
    {
        const QPoint global = widget.mapToGlobal(pos);
        XTestFakeMotionEvent(display_, -1, global.x(), global.y(), CurrentTime);
        XFlush(display_);
        EventsUntil([&] { return QCursor::pos() == global; }, std::chrono::seconds(2));
    }
    void Button(bool down)
    {
        XTestFakeButtonEvent(display_, 1, down ? 1 : 0, CurrentTime);
        XFlush(display_);
        QTest::qWait(30);
    }
    void Click(QWidget& widget, QPoint pos)
    {
        MoveTo(widget, pos);
        Button(true);
        Button(false);
    }

private:
    Display* display_;
};

// Counts the key presses the X server sends this program, before Qt reads
// them: a held key's repeats among them.
class ServerKeyPresses : public QAbstractNativeEventFilter {
public:
    ServerKeyPresses() { qApp->installNativeEventFilter(this); }
    ~ServerKeyPresses() override { qApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type == "xcb_generic_event_t" && (static_cast<xcb_generic_event_t*>(message)->response_type & 0x7f) == 2)
            ++Count;
        return false;
    }
    int Count = 0;
};

class HeldKeyOverX11 : public SampleFolderTest {
protected:
    HeldKeyOverX11()
    {
        SetDecimalSeparator(".");
        window_ = std::make_unique<MainWindow>(form_);
        form_.FormCreate();
        window_->move(0, 0);
        window_->show();
        window_->activateWindow();
        active_ = QTest::qWaitForWindowActive(window_.get());
        user_.RepeatHeldKeys(300, 30);
    }
    void SetUp() override
    {
        ASSERT_TRUE(user_.Ready()) << "no X server with XTest";
        ASSERT_TRUE(active_);
    }

    template <typename W = QWidget>
    W* Child(const char* name) const
    {
        return window_->findChild<W*>(QString::fromLatin1(name));
    }
    ListenSession& Session() const { return window_->Panel().Session(); }
    void ClickTab(int page)
    {
        QTabBar* bar = Child<QTabWidget>("PageControl1")->tabBar();
        user_.Click(*bar, bar->tabRect(page).center());
        ASSERT_TRUE(EventsUntil([&] { return state_.Pages.TabIndex() == page; }));
    }
    // Presses on the graph over a TG, drags it straight down to y and lets
    // go; the level the drag wrote.
    std::string Drag(int tg, int y)
    {
        auto* box = Child<DrawingBoxWidget>("DrawingBox");
        const int x = TgToGraphX(tg);
        user_.MoveTo(*box, {x, 60});
        EXPECT_TRUE(EventsUntil([&] { return state_.SelectedTg == tg; }));
        const int column = SetColumn(state_.SelectedSet);
        const std::string before = state_.GeneratorTable.Cell(column, tg);
        user_.Button(true);
        user_.MoveTo(*box, {x, y});
        EXPECT_TRUE(EventsUntil([&] { return state_.GeneratorTable.Cell(column, tg) != before; })) << "the drag wrote";
        user_.Button(false);
        EXPECT_TRUE(EventsUntil([&] { return !box->ButtonsHeld(); }));
        return state_.GeneratorTable.Cell(column, tg);
    }

    XUser user_;
    std::unique_ptr<MainWindow> window_;
    bool active_ = false;
};

// Hold Q on the keyboard, go to the other page and back, click a level cell,
// wait well past the auto-repeat delay, drag a TG and let go: only the
// dragged level changed, and to what the drag wrote; the key still sounds;
// Ctrl+Z, with Q still down, undoes the drag.
TEST_F(HeldKeyOverX11, AHeldKeyTypesNothingAndSoundsOnThroughADragAndItsUndo)
{
    auto* keyboard = Child<KeyboardStrip>("ListenKeyboard");
    keyboard->setFocus(Qt::MouseFocusReason);
    const TableContents before = state_.GeneratorTable.Contents();
    const int key = keyboard->FirstComputerKey() + 12;  // Q: the top row's first
    user_.Key(XK_q, true);
    ASSERT_TRUE(EventsUntil([&] { return Session().KeyHeld(key); }));

    ClickTab(kPageTaperingLevels);
    ClickTab(kPageGeneratorLevels);
    auto* grid = Child<GridView>("StringGridGeneratorLevels");
    user_.Click(*grid->viewport(), grid->CellRect(SetColumn(0), 5).center());
    const ServerKeyPresses presses;
    QTest::qWait(900);  // three times the delay: the server repeats Q meanwhile
    EXPECT_GT(presses.Count, 5) << "the server repeated the held key";
    EXPECT_FALSE(grid->EditorOpen());
    EXPECT_TRUE(SameContents(state_.GeneratorTable.Contents(), before)) << "the repeats typed into a cell";

    const int tg = 30;
    const int set = state_.SelectedSet;
    const std::string dragged = Drag(tg, 250);
    QTest::qWait(100);
    const TableContents after = state_.GeneratorTable.Contents();
    for (int row = 0; row < before.RowCount; ++row) {
        for (int col = 0; col < state_.GeneratorTable.ColCount(); ++col) {
            if (!(row == tg && col == SetColumn(set))) {
                EXPECT_EQ(after.Text(col, row), before.Text(col, row)) << "cell " << col << "," << row;
            }
        }
    }
    EXPECT_NE(dragged, before.Text(SetColumn(set), tg));
    EXPECT_EQ(after.Text(SetColumn(set), tg), dragged);
    EXPECT_TRUE(Session().KeyHeld(key)) << "the key sounds on";

    user_.Key(XK_Control_L, true);
    user_.Key(XK_z, true);
    user_.Key(XK_z, false);
    user_.Key(XK_Control_L, false);
    EXPECT_TRUE(EventsUntil([&] { return SameContents(state_.GeneratorTable.Contents(), before); })) << "undo";
    EXPECT_TRUE(Session().KeyHeld(key));
    user_.Key(XK_q, false);
    EXPECT_TRUE(EventsUntil([&] { return !Session().KeyHeld(key); }));
    EXPECT_TRUE(errors_.empty());
}

// The same with a chord latched by Hold and mouse clicks on the keys.
TEST_F(HeldKeyOverX11, AChordLatchedWithHoldSoundsOnThroughADragAndItsUndo)
{
    auto* keyboard = Child<KeyboardStrip>("ListenKeyboard");
    auto* hold = Child<QWidget>("ButtonHold");
    user_.Click(*hold, hold->rect().center());
    const std::vector<int> chord = {24, 28, 31};
    for (int key : chord)
        user_.Click(*keyboard, keyboard->KeyCentre(key));
    ASSERT_TRUE(EventsUntil([&] { return Session().KeyHeld(24) && Session().KeyHeld(28) && Session().KeyHeld(31); }));

    const TableContents before = state_.GeneratorTable.Contents();
    ClickTab(kPageTaperingLevels);
    ClickTab(kPageGeneratorLevels);
    const std::string dragged = Drag(40, 240);
    EXPECT_EQ(state_.GeneratorTable.Cell(SetColumn(state_.SelectedSet), 40), dragged);
    for (int key : chord)
        EXPECT_TRUE(Session().KeyHeld(key)) << key;

    user_.Key(XK_Control_L, true);
    user_.Key(XK_z, true);
    user_.Key(XK_z, false);
    user_.Key(XK_Control_L, false);
    EXPECT_TRUE(EventsUntil([&] { return SameContents(state_.GeneratorTable.Contents(), before); })) << "undo";
    for (int key : chord)
        EXPECT_TRUE(Session().KeyHeld(key)) << key;
    for (int key : chord)
        user_.Click(*keyboard, keyboard->KeyCentre(key));
    EXPECT_TRUE(
        EventsUntil([&] { return !Session().KeyHeld(24) && !Session().KeyHeld(28) && !Session().KeyHeld(31); }));
}

}  // namespace
}  // namespace zr7::testing

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("xcb")) {
        std::fprintf(stderr, "run on the xcb platform against an X server: bench/x11.sh %s\n", argv[0]);
        return 1;
    }
    zr7test::UiTestApp();
    return RUN_ALL_TESTS();
}
