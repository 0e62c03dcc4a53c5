/*
 * Checks that an image is brought up to date by its changed pixels alone and still ends up whole.
 * The first test compares the copy and the returned bounds with a table of small cases. The second
 * feeds a growing picture to a widget in a window and reads the screen back after each update. The
 * picture carries over from step to step, so each comparison also covers what earlier steps drew.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <random>

#include "ui/ChangedPixels.h"
#include "ui/DrawingBoxWidget.h"
#include "OnScreen.h"
#include "UiTestApp.h"

namespace zr7 {
namespace {

QImage Picture(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(CopyChangedPixels, CopiesWhatDiffersAndBoundsIt)
{
    constexpr int kWidth = 9;
    constexpr int kHeight = 6;
    const struct {
        const char* name;
        std::vector<QPoint> changed;
        // The last two numbers are width and height: points (2,1), (3,1) and (6,4) span x 2 to 6
        // and y 1 to 4, giving QRect(2, 1, 5, 4). No change gives a null rectangle.
        QRect bounds;
    } cases[] = {
        {"nothing", {}, QRect()},
        {"one pixel inside", {{4, 3}}, QRect(4, 3, 1, 1)},
        {"first and last pixel of a row", {{0, 2}, {8, 2}}, QRect(0, 2, 9, 1)},
        {"the corners", {{0, 0}, {8, 5}}, QRect(0, 0, 9, 6)},
        {"two runs in separate rows", {{2, 1}, {3, 1}, {6, 4}}, QRect(2, 1, 5, 4)},
        {"a row with an equal pixel between", {{1, 5}, {5, 5}}, QRect(1, 5, 5, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage shown = Picture(kWidth, kHeight, 0xFF102030);
        QImage next = shown.copy();
        for (const QPoint& p : c.changed)
            next.setPixel(p, 0xFFFFFFFF);
        EXPECT_EQ(CopyChangedPixels(shown, next), c.bounds);
        // The first image is updated in place, so it must equal the second even where nothing
        // differed.
        EXPECT_EQ(shown, next);
    }

    // Another size is taken over whole.
    QImage shown = Picture(3, 3, 0xFF000000);
    const QImage bigger = Picture(kWidth, kHeight, 0xFF00FF00);
    EXPECT_EQ(CopyChangedPixels(shown, bigger), QRect(0, 0, kWidth, kHeight));
    EXPECT_EQ(shown, bigger);
}

// The surface repaints only where the new picture differs; the screen must
// show the new picture exactly, whatever changed, over a window and a frame
// that are never painted again behind it.
TEST(DrawingBoxWidget, PartialRepaintsShowTheWholePicture)
{
    zr7test::UiTestApp();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "reads the screen back on the offscreen platform";
    constexpr int kWidth = 120;
    constexpr int kHeight = 80;
    QWidget window;
    window.setFixedSize(200, 140);
    auto* frame = new QFrame(&window);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setGeometry(5, 5, 190, 130);
    auto* box = new DrawingBoxWidget(&window);
    box->setGeometry(20, 30, kWidth, kHeight);
    window.show();

    // The fixed seed makes a failing step repeatable.
    std::mt19937 random(7);
    QImage picture = Picture(kWidth, kHeight, 0xFF000000);
    box->ShowImage(picture);
    ASSERT_EQ(zr7test::OnScreen(*box), picture);
    const auto coordinate = [&](int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random); };
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        // A few points and lines, now and then on an edge; sometimes nothing.
        QPainter painter(&picture);
        const QColor colour(static_cast<QRgb>(random() | 0xFF000000u));
        // Steps divisible by 5 draw nothing. Step 7 draws two rectangles at x = 119, which the
        // image edge clips to one column; step 11 draws one from the top row.
        for (int i = step % 5; i > 0; --i) {
            const int x = step % 7 == 0 ? kWidth - 1 : coordinate(kWidth);
            const int y = step % 11 == 0 ? 0 : coordinate(kHeight);
            painter.fillRect(x, y, 1 + coordinate(6), 1 + coordinate(4), colour);
        }
        // The painter lives to the end of the loop body, so painting is ended before the picture
        // is handed over.
        painter.end();
        box->ShowImage(picture);
        EXPECT_EQ(zr7test::OnScreen(*box), picture);
    }

    // Covering the surface and showing it again paints it whole.
    auto* cover = new QFrame(&window);
    cover->setAutoFillBackground(true);
    cover->setGeometry(0, 0, 200, 140);
    cover->show();
    zr7test::OnScreen(*box);
    // No ShowImage follows, so the uncovered widget must repaint from the picture it already has.
    delete cover;
    EXPECT_EQ(zr7test::OnScreen(*box), picture);
}

}  // namespace
}  // namespace zr7
