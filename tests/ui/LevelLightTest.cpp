// The clip light, shown offscreen: dark, lit by a flash, dark again a moment
// after the last flash.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include "ui/LevelLight.h"
#include "UiTestApp.h"

namespace zr7 {
namespace {

QRgb Middle(LevelLight& light)
{
    const QImage picture = light.grab().toImage();
    return picture.pixel(picture.width() / 2, picture.height() / 2);
}

// A second flash keeps the light lit for the whole time again: it goes dark
// no sooner than that after the last flash, drawn red while lit and dark
// after.
TEST(LevelLightTest, StaysLitAMomentAfterTheLastFlash)
{
    zr7test::UiTestApp();
    LevelLight light;
    light.resize(light.sizeHint());
    light.show();
    const QRgb dark = Middle(light);
    EXPECT_FALSE(light.Lit());

    light.Flash();
    EXPECT_TRUE(light.Lit());
    const QRgb lit = Middle(light);
    EXPECT_GT(qRed(lit), 200);
    EXPECT_LT(qGreen(lit), 80);
    EXPECT_LT(qRed(dark), 100);

    QTest::qWait(LevelLight::kLitMilliseconds / 2);
    EXPECT_TRUE(light.Lit());
    QElapsedTimer sinceLast;
    light.Flash();
    sinceLast.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !light.Lit(); }, 4 * LevelLight::kLitMilliseconds));
    EXPECT_GE(sinceLast.elapsed(), LevelLight::kLitMilliseconds);
    EXPECT_EQ(Middle(light), dark);
}

}  // namespace
}  // namespace zr7
