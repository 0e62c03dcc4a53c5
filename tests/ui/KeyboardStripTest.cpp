// The keyboard strip in a window of its own, offscreen, beside a line edit
// and an editable grid: Hold, Escape, the focus it shows, and a held computer
// key whose repeated presses reach no other control. Keys go the platform's
// way (the window first, the shortcut check before it), as from a keyboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/CellTable.h"
#include "graph/Colours.h"
#include "ui/GridView.h"
#include "ui/KeyboardStrip.h"
#include "OnScreen.h"
#include "UiTestApp.h"

namespace zr7 {
namespace {

using Events = std::vector<std::string>;

uint64_t Bit(int key)
{
    return uint64_t{1} << key;
}

class KeyboardStripTest : public ::testing::Test {
protected:
    KeyboardStripTest() : table_(4, 6, 1, 1)
    {
        zr7test::UiTestApp();
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 4; ++col)
                table_.SetCell(col, row, std::to_string(col * 10 + row));
        window_ = std::make_unique<QWidget>();
        window_->resize(600, 300);
        strip_ = new KeyboardStrip(window_.get(), 13);
        strip_->setGeometry(8, 4, KeyboardStrip::KeysWidth(13), 52);
        edit_ = new QLineEdit(window_.get());
        edit_->setGeometry(8, 70, 100, 21);
        grid_ = new GridView(table_, GridView::Kind::Editable, {38, 45, 40, 40}, window_.get());
        grid_->setGeometry(120, 70, 200, 150);
        QWidget* context = window_.get();
        QObject::connect(strip_, &KeyboardStrip::keyDown, context,
                         [this](int key) { events_.push_back("down " + std::to_string(key)); });
        QObject::connect(strip_, &KeyboardStrip::keyUp, context,
                         [this](int key) { events_.push_back("up " + std::to_string(key)); });
        QObject::connect(strip_, &KeyboardStrip::allOff, context, [this] { events_.push_back("all off"); });
        QObject::connect(strip_, &KeyboardStrip::switchSets, context, [this] { events_.push_back("switch"); });
        window_->show();
        window_->activateWindow();
        active_ = QTest::qWaitForWindowActive(window_.get());
        strip_->setFocus();
        table_.UserSelectCell(1, 2);
    }
    void SetUp() override { ASSERT_TRUE(active_); }

    // A key as the platform delivers it to the window with the focus.
    void Key(QEvent::Type type, Qt::Key key, const QString& text, bool autoRepeat = false,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::simulateEvent(window_->windowHandle(), type == QEvent::KeyPress, key, modifiers, text, autoRepeat);
    }
    void Press(Qt::Key key, const QString& text) const { Key(QEvent::KeyPress, key, text); }
    void Release(Qt::Key key, const QString& text) const { Key(QEvent::KeyRelease, key, text); }
    // What X11's auto-repeat sends while a key stays down, and what other
    // platforms send.
    void AutoRepeat(Qt::Key key, const QString& text) const
    {
        for (int repeat = 0; repeat < 3; ++repeat) {
            Key(QEvent::KeyRelease, key, text, true);
            Key(QEvent::KeyPress, key, text, true);
        }
        Key(QEvent::KeyPress, key, text, true);
    }

    void Click(int key) const { QTest::mouseClick(strip_, Qt::LeftButton, Qt::NoModifier, strip_->KeyCentre(key)); }
    void Drag(int from, int to) const
    {
        QTest::mousePress(strip_, Qt::LeftButton, Qt::NoModifier, strip_->KeyCentre(from));
        const QPointF there(strip_->KeyCentre(to));
        QMouseEvent move(QEvent::MouseMove, there, strip_->mapToGlobal(there), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(strip_, &move);
        QTest::mouseRelease(strip_, Qt::LeftButton, Qt::NoModifier, strip_->KeyCentre(to));
    }

    Events Take()
    {
        Events taken;
        taken.swap(events_);
        return taken;
    }

    CellTable table_;
    std::unique_ptr<QWidget> window_;
    KeyboardStrip* strip_ = nullptr;
    QLineEdit* edit_ = nullptr;
    GridView* grid_ = nullptr;
    Events events_;
    bool active_ = false;
};

// ---- The keys under the mouse ----------------------------------------------------

// At the panel's 13 pixels and the default 15 a click on each key's centre
// finds that key, black keys included, and the keys end one pixel past the
// last white key.
TEST_F(KeyboardStripTest, EveryKeyIsFoundAtItsCentreAtEveryKeyWidth)
{
    for (int width : {13, 15, 11}) {
        SCOPED_TRACE("white keys " + std::to_string(width) + " px");
        strip_->SetWhiteKeyWidth(width);
        strip_->resize(KeyboardStrip::KeysWidth(width), 52);
        for (int key = 0; key < kKeyCount; ++key)
            ASSERT_EQ(strip_->KeyAt(strip_->KeyCentre(key)), key);
        EXPECT_EQ(strip_->KeyAt(QPoint(KeyboardStrip::KeysWidth(width) - 2, 50)), kKeyCount - 1);
        EXPECT_EQ(strip_->KeyAt(QPoint(KeyboardStrip::KeysWidth(width) + 1, 50)), -1);
    }
}

// With Hold a click latches a key until a second click, a drag moves no
// note, and the computer keys still sound only while held; Hold off lets go
// of what it latched, and the mouse holds keys as before.
TEST_F(KeyboardStripTest, HoldLatchesClickedKeysUntilClickedAgain)
{
    strip_->SetHold(true);
    Click(24);
    Click(28);
    Drag(31, 33);
    EXPECT_EQ(Take(), (Events{"down 24", "down 28", "down 31"}));
    EXPECT_EQ(strip_->Latched(), Bit(24) | Bit(28) | Bit(31));

    Click(28);
    EXPECT_EQ(Take(), Events{"up 28"});
    EXPECT_EQ(strip_->Latched(), Bit(24) | Bit(31));

    Press(Qt::Key_Z, "z");
    Release(Qt::Key_Z, "z");
    EXPECT_EQ(Take(), (Events{"down 12", "up 12"}));
    EXPECT_EQ(strip_->Latched(), Bit(24) | Bit(31));

    strip_->SetHold(false);
    EXPECT_EQ(Take(), (Events{"up 24", "up 31"}));
    EXPECT_EQ(strip_->Latched(), 0u);
    Drag(24, 25);
    EXPECT_EQ(Take(), (Events{"down 24", "up 24", "down 25", "up 25"}));
}

// ---- Escape ----------------------------------------------------------------------

// Escape lets go of the keys the strip holds, by the mouse or by Hold and
// by the computer keyboard, then asks for all off. A computer key still down
// after it stays the strip's: its repeats type nothing elsewhere and its
// release ends nothing.
TEST_F(KeyboardStripTest, EscapeLetsGoOfEverythingAndAsksForAllOff)
{
    struct Case {
        const char* name;
        bool hold;
    };
    for (const Case& c : {Case{"mouse", false}, Case{"hold", true}}) {
        SCOPED_TRACE(c.name);
        strip_->setFocus();
        strip_->SetHold(c.hold);
        Press(Qt::Key_Q, "q");
        QTest::mousePress(strip_, Qt::LeftButton, Qt::NoModifier, strip_->KeyCentre(40));
        EXPECT_EQ(Take(), (Events{"down 24", "down 40"}));

        Press(Qt::Key_Escape, {});
        EXPECT_EQ(Take(), (Events{"up 40", "up 24", "all off"}));
        EXPECT_EQ(strip_->Latched(), 0u);
        QTest::mouseRelease(strip_, Qt::LeftButton, Qt::NoModifier, strip_->KeyCentre(40));

        edit_->setFocus();
        AutoRepeat(Qt::Key_Q, "q");
        Release(Qt::Key_Q, "q");
        EXPECT_EQ(edit_->text(), QString());
        EXPECT_TRUE(Take().empty());
    }
    Press(Qt::Key_Q, "q");
    EXPECT_EQ(edit_->text(), QStringLiteral("q")) << "the key is the line edit's again";
}

// ---- A held computer key ---------------------------------------------------------

// While a computer key holds its note, its auto-repeated presses reach
// neither the line edit nor the grid that took the focus, nor a shortcut on
// that key; the release ends the note there. Space there is the control's.
// After the release the key types again, and the grid opens its editor on it.
TEST_F(KeyboardStripTest, AHeldKeysRepeatsReachNoOtherControl)
{
    auto* shortcut = new QAction(window_.get());
    shortcut->setShortcut(Qt::Key_Q);
    window_->addAction(shortcut);
    int shortcutRuns = 0;
    QObject::connect(shortcut, &QAction::triggered, window_.get(), [&] { ++shortcutRuns; });

    struct Target {
        const char* name;
        QWidget* widget;
    };
    for (const Target& target : {Target{"line edit", edit_}, Target{"grid", grid_}}) {
        SCOPED_TRACE(target.name);
        strip_->setFocus();
        Press(Qt::Key_Q, "q");
        target.widget->setFocus();
        AutoRepeat(Qt::Key_Q, "q");
        Release(Qt::Key_Q, "q");
        EXPECT_EQ(Take(), (Events{"down 24", "up 24"}));
        EXPECT_EQ(edit_->text(), QString());
        EXPECT_FALSE(grid_->EditorOpen());
        EXPECT_EQ(table_.Cell(1, 2), "12");
        EXPECT_EQ(shortcutRuns, 0);
    }

    strip_->setFocus();
    Press(Qt::Key_Q, "q");
    edit_->setFocus();
    Press(Qt::Key_Space, " ");
    EXPECT_EQ(edit_->text(), QStringLiteral(" "));
    Release(Qt::Key_Q, "q");
    EXPECT_EQ(Take(), (Events{"down 24", "up 24"}));

    delete shortcut;
    grid_->setFocus();
    Press(Qt::Key_Q, "q");
    EXPECT_TRUE(grid_->EditorOpen()) << "the grid takes the key once it is no longer held";
}

// Another window of the program that takes the keyboard (a dialog the held
// key's note goes on through) gets none of the key's repeats, and the
// release there ends the note; when the program loses the keyboard to
// another one, no release will come, and the note ends at once.
TEST_F(KeyboardStripTest, AHeldKeyStaysTheStripsInAnotherWindowTillTheProgramLosesTheKeyboard)
{
    QWidget dialog(window_.get(), Qt::Dialog);
    auto* name = new QLineEdit(&dialog);
    dialog.resize(200, 60);
    Press(Qt::Key_Q, "q");
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    name->setFocus();
    const auto inDialog = [&](QEvent::Type type, bool autoRepeat) {
        QTest::simulateEvent(dialog.windowHandle(), type == QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q", autoRepeat);
    };
    inDialog(QEvent::KeyRelease, true);
    inDialog(QEvent::KeyPress, true);
    inDialog(QEvent::KeyPress, true);
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(Take(), Events{"down 24"});
    inDialog(QEvent::KeyRelease, false);
    EXPECT_EQ(Take(), Events{"up 24"});

    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    strip_->setFocus();
    Press(Qt::Key_Q, "q");
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    EXPECT_EQ(Take(), (Events{"down 24", "up 24"}));
}

// A note ends with its key's release whatever modifiers went down meanwhile,
// and a key let go after an octave shift ends the note it started.
TEST_F(KeyboardStripTest, AReleaseEndsTheNoteItsPressStarted)
{
    Press(Qt::Key_Z, "z");
    Press(Qt::Key_PageUp, {});
    Press(Qt::Key_X, "x");
    edit_->setFocus();
    Key(QEvent::KeyRelease, Qt::Key_Z, "z", false, Qt::ControlModifier);
    Key(QEvent::KeyRelease, Qt::Key_X, "x", false, Qt::ShiftModifier);
    EXPECT_EQ(Take(), (Events{"down 12", "down 26", "up 12", "up 26"}));
}

// Keys with Ctrl, Alt or Meta play nothing: Ctrl+Z reaches the window's
// undo through the focused strip.
TEST_F(KeyboardStripTest, KeysWithCtrlAltOrMetaPlayNothing)
{
    auto* undo = new QAction(window_.get());
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    window_->addAction(undo);
    int undone = 0;
    QObject::connect(undo, &QAction::triggered, window_.get(), [&] { ++undone; });

    for (Qt::KeyboardModifier modifier : {Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
        SCOPED_TRACE(static_cast<int>(modifier));
        Key(QEvent::KeyPress, Qt::Key_Z, "z", false, modifier);
        Key(QEvent::KeyRelease, Qt::Key_Z, "z", false, modifier);
        EXPECT_TRUE(Take().empty());
    }
    EXPECT_EQ(undone, 1);
}

// ---- The focus shown -------------------------------------------------------------

// With the focus the strip draws its frame and underlines the keys the
// computer keyboard plays, from C3 and after Page Up from C4; Space switches
// the sets. Without the focus it draws neither and Space is another's.
TEST_F(KeyboardStripTest, ShowsTheFocusAndTheKeysItPlays)
{
    const QColor frame = strip_->palette().color(QPalette::Highlight);
    const auto underlined = [this](int key) {
        const QImage picture = strip_->grab().toImage();
        return QColor(picture.pixel(strip_->KeyCentre(key).x(), strip_->height() - 4)) == kPressedBlackKey;
    };
    const auto framed = [this, frame] {
        const QImage picture = strip_->grab().toImage();
        return QColor(picture.pixel(0, 30)) == frame && QColor(picture.pixel(strip_->width() - 2, 1)) == frame;
    };

    ASSERT_TRUE(strip_->hasFocus());
    EXPECT_TRUE(framed());
    EXPECT_TRUE(underlined(12));
    EXPECT_FALSE(underlined(11));
    Press(Qt::Key_PageUp, {});
    EXPECT_FALSE(underlined(12));
    EXPECT_TRUE(underlined(24));
    Press(Qt::Key_Space, " ");
    EXPECT_EQ(Take(), Events{"switch"});

    edit_->setFocus();
    EXPECT_FALSE(framed());
    EXPECT_FALSE(underlined(24));
    Press(Qt::Key_Space, " ");
    Press(Qt::Key_PageDown, {});
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(strip_->FirstComputerKey(), 24);
}

// Keys going down and coming up repaint those keys alone; whatever changed,
// with the focus or without, an octave up or down, the screen shows exactly
// what a whole repaint draws: white keys with the black ones beside them
// held or not, the ends of the keyboard, the C keys with their names.
TEST_F(KeyboardStripTest, RepaintsTheKeysThatChangedAndShowsTheWholeKeyboard)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "reads the screen back on the offscreen platform";
    ASSERT_TRUE(zr7test::ShowsWhole(*strip_));
    zr7test::Repaints repaints(*strip_);
    const qint64 whole = static_cast<qint64>(strip_->width()) * strip_->height();
    std::mt19937 random(5);
    const auto pick = [&](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    qint64 keysRepainted = 0;
    int keySteps = 0;
    for (int step = 0; step < 200; ++step) {
        const int what = pick(8);
        SCOPED_TRACE("step " + std::to_string(step) + ", action " + std::to_string(what));
        if (what < 6) {
            // One to three keys change, now and then a black key with the
            // white ones on either side, or an end of the keyboard.
            uint64_t keys = strip_->Sounding();
            const int key = what == 0 ? 0 : what == 1 ? kKeyCount - 1 : pick(kKeyCount);
            keys ^= Bit(key);
            if (what == 2 && key > 0 && key < kKeyCount - 1)
                keys ^= Bit(key - 1) | Bit(key + 1);
            if (what == 3)
                keys ^= Bit(pick(kKeyCount));
            repaints.Take();
            strip_->SetSounding(keys);
            zr7test::OnScreen(*strip_);
            keysRepainted += repaints.Take();
            ++keySteps;
        } else if (what == 6) {
            (strip_->hasFocus() ? static_cast<QWidget*>(edit_) : strip_)->setFocus();
        } else {
            Press(pick(2) ? Qt::Key_PageUp : Qt::Key_PageDown, {});
        }
        ASSERT_TRUE(zr7test::ShowsWhole(*strip_));
    }
    ASSERT_GT(keySteps, 0);
    EXPECT_LT(keysRepainted / keySteps, whole / 4);
}

}  // namespace
}  // namespace zr7
