// The drawn controls' small print, drawn into an image: where its ink lies
// against its size, what it leaves of the painter, and how it measures
// against the window's face at 9 pixels, which the panel's layout was drawn
// for.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "ui/SmallPrint.h"
#include "ui/UiFonts.h"
#include "UiTestApp.h"

namespace zr7 {
namespace {

// The box round every pixel that is not white.
QRect InkOf(const QImage& image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// Drawn at a point under a moved painter, the ink lies inside the text's
// size from that point (a pixel of smoothing aside), and the painter keeps
// its transform and font for what it draws next.
TEST(SmallPrintTest, InkLiesWithinItsSizeAndThePainterStaysAsItWas)
{
    zr7test::UiTestApp();
    const struct {
        const char* Name;
        SmallPrint Text;
    } cases[] = {
        {"regular", SmallPrint(QStringLiteral("C2 -3 dB"))},
        {"bold", SmallPrint(QStringLiteral("C2 -3 dB"), true)},
        {"a fraction's digit", SmallPrint(QStringLiteral("3"), false, 0.75)},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        QImage image(120, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(7, 3);
        painter.setFont(HeadingFont());
        painter.setPen(Qt::black);
        const QTransform transform = painter.worldTransform();
        const QPointF at(20.5, 10);
        text.Draw(painter, at);
        EXPECT_EQ(painter.worldTransform(), transform);
        EXPECT_EQ(painter.font(), HeadingFont());
        painter.end();

        const QRect ink = InkOf(image);
        ASSERT_FALSE(ink.isEmpty());
        const QRect box = QRectF(at + QPointF(7, 3), text.Size()).toAlignedRect().adjusted(-1, -1, 1, 1);
        EXPECT_TRUE(box.contains(ink)) << "ink " << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                       << ink.height() << ", box " << box.x() << "," << box.y() << " "
                                       << box.width() << "x" << box.height();
    }
}

// The small print takes the room the face at 9 pixels takes: its lines are
// as high, its texts as wide within a pixel.
TEST(SmallPrintTest, TakesTheRoomOfTheFaceAtNinePixels)
{
    zr7test::UiTestApp();
    const QFontMetricsF nine(UiFont(9, false));
    EXPECT_EQ(SmallPrint::LineHeight(), static_cast<int>(nine.height()));
    for (const char* text : {"C2", "0", "-3 dB a step", "\u221225", "dB(A)", "A 1955", "B Test Levels"}) {
        SCOPED_TRACE(text);
        const QString string = QString::fromUtf8(text);
        EXPECT_NEAR(SmallPrint(string).Size().width(), nine.horizontalAdvance(string), 1.0);
    }
    EXPECT_TRUE(SmallPrint().Size().isEmpty());
}

}  // namespace
}  // namespace zr7
