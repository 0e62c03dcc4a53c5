// The drawbars of the manual in one widget, shown offscreen at the panel's
// size: what the mouse, the wheel and the keys set, what they report, and
// where each bar is drawn in its colour.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "graph/Colours.h"
#include "ui/DrawbarBank.h"
#include "UiTestApp.h"

namespace zr7 {
namespace {

using Changes = std::vector<std::pair<int, int>>;
using Positions = DrawbarBank::DrawbarPositions;

class DrawbarBankTest : public ::testing::Test {
protected:
    DrawbarBankTest()
    {
        bank_.resize(230, 140);
        QObject::connect(&bank_, &DrawbarBank::drawbarChanged, &bank_,
                         [this](int drawbar, int position) { changes_.emplace_back(drawbar, position); });
        bank_.SetPositions({8, 8, 8, 0, 0, 0, 0, 0, 0});
        bank_.show();
    }

    void Mouse(QEvent::Type type, const QPoint& point)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), bank_.mapToGlobal(QPointF(point)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(&bank_, &event);
    }
    void Wheel(int drawbar, int angle)
    {
        const QPointF point(bank_.HandleCentre(drawbar, 4));
        QWheelEvent event(point, bank_.mapToGlobal(point), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&bank_, &event);
    }
    Changes Take()
    {
        Changes taken;
        taken.swap(changes_);
        return taken;
    }

    QApplication& app_ = zr7test::UiTestApp();
    DrawbarBank bank_;
    Changes changes_;
};

// A press on a bar sets it to the position under the pointer; a drag moves
// the pressed bar, even out of its column, each step reported once; a press
// beside the bars (on the footages) sets nothing.
TEST_F(DrawbarBankTest, PressAndDragSetTheBarUnderThePointer)
{
    Mouse(QEvent::MouseButtonPress, bank_.HandleCentre(4, 3));
    EXPECT_EQ(Take(), (Changes{{4, 3}}));
    Mouse(QEvent::MouseMove, bank_.HandleCentre(4, 3) + QPoint(0, 2));
    Mouse(QEvent::MouseMove, bank_.HandleCentre(5, 5));
    Mouse(QEvent::MouseMove, bank_.HandleCentre(5, 8) + QPoint(0, 40));
    Mouse(QEvent::MouseButtonRelease, bank_.HandleCentre(5, 8));
    EXPECT_EQ(Take(), (Changes{{4, 5}, {4, 8}}));
    Mouse(QEvent::MouseMove, bank_.HandleCentre(4, 1));
    EXPECT_TRUE(Take().empty()) << "moves after the release";

    Mouse(QEvent::MouseButtonPress, QPoint(bank_.HandleCentre(2, 0).x(), bank_.height() - 20));
    Mouse(QEvent::MouseButtonPress, QPoint(2, bank_.HandleCentre(0, 4).y()));
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(bank_.Positions(), (Positions{8, 8, 8, 0, 8, 0, 0, 0, 0}));
}

// The wheel moves the bar under it a step a notch, up pushing it in, and
// adds up a fine wheel's turns; it stops at 0 and 8.
TEST_F(DrawbarBankTest, TheWheelMovesTheBarUnderItAStep)
{
    Wheel(2, 120);
    Wheel(2, 120);
    Wheel(3, -120);
    Wheel(3, -60);
    Wheel(3, -60);
    Wheel(0, -120);
    Wheel(3, 40);
    EXPECT_EQ(Take(), (Changes{{2, 7}, {2, 6}, {3, 1}, {3, 2}}));
    for (int notch = 0; notch < 10; ++notch)
        Wheel(3, -120);
    EXPECT_EQ(bank_.Positions()[3], 8);
    EXPECT_EQ(Take().size(), 6u);
}

// With the focus, Left and Right choose a bar, Up and Down move it, a digit
// sets it; keys that do nothing report nothing.
TEST_F(DrawbarBankTest, KeysMoveTheChosenBar)
{
    bank_.setFocus();
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up,
                        Qt::Key_Left, Qt::Key_5, Qt::Key_9, Qt::Key_Up})
        QTest::keyClick(&bank_, key);
    EXPECT_EQ(Take(), (Changes{{3, 1}, {3, 2}, {3, 1}, {2, 5}, {2, 4}}));
    for (int press = 0; press < 12; ++press)
        QTest::keyClick(&bank_, Qt::Key_Left);
    EXPECT_EQ(bank_.ChosenDrawbar(), 0);
    QTest::keyClick(&bank_, Qt::Key_Down);
    QTest::keyClick(&bank_, Qt::Key_8);
    EXPECT_TRUE(Take().empty()) << "16' is all out already";
}

// SetPositions shows the positions, clamped, and reports nothing; the
// tooltip and the description follow them.
TEST_F(DrawbarBankTest, SetPositionsShowsQuietly)
{
    bank_.SetPositions({0, 1, 2, 3, 4, 5, 6, 7, 12});
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(bank_.Positions(), (Positions{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(bank_.ToolTip(1), QString::fromUtf8("Drawbar 5⅓′: 1"));
    EXPECT_TRUE(bank_.accessibleDescription().endsWith(QStringLiteral("0 1 2 3 4 5 6 7 8")));

    QHelpEvent help(QEvent::ToolTip, bank_.HandleCentre(8, 2), bank_.mapToGlobal(bank_.HandleCentre(8, 2)));
    QApplication::sendEvent(&bank_, &help);
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("Drawbar 1′: 8"));
    QToolTip::hideText();
}

// Each bar is drawn in its drawbar's colour down to its handle at its
// position, and below the handle the empty slot shows.
TEST_F(DrawbarBankTest, EachBarIsDrawnInItsColourDownToItsPosition)
{
    bank_.SetPositions({0, 1, 2, 3, 4, 5, 6, 7, 8});
    const QImage picture = bank_.grab().toImage();
    for (int drawbar = 0; drawbar < kManualDrawbarCount; ++drawbar) {
        SCOPED_TRACE("drawbar " + std::to_string(drawbar));
        const int position = drawbar;
        const QColor& colour = DrawbarColour(drawbar);
        // The handle's left part, beside its digit, and the bar above it.
        const QPoint handle = bank_.HandleCentre(drawbar, position) - QPoint(5, 0);
        EXPECT_EQ(QColor(picture.pixel(handle)), colour);
        if (position > 0) {
            EXPECT_EQ(QColor(picture.pixel(bank_.HandleCentre(drawbar, position - 1))), colour);
        }
        if (position < DrawbarBank::kLastPosition) {
            EXPECT_EQ(QColor(picture.pixel(bank_.HandleCentre(drawbar, position + 1))), kGraphMinorLine);
        }
    }
}

}  // namespace
}  // namespace zr7
