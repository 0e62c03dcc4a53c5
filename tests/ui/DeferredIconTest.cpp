#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "ui/DeferredIcon.h"
#include "UiTestApp.h"

namespace zr7 {
namespace {

QPixmap Square(int size, QRgb colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return QPixmap::fromImage(image);
}

// The icon is made at the first request for a picture, once for all copies,
// and then gives what the icon it made gives; its sizes need no making.
TEST(DeferredIcon, MadeOnFirstUseThenTheIconItMakes)
{
    zr7test::UiTestApp();
    int made = 0;
    const auto make = [&made] {
        ++made;
        QIcon icon;
        icon.addPixmap(Square(16, 0xFFFF0000));
        icon.addPixmap(Square(32, 0xFF0000FF));
        return icon;
    };
    const QIcon eager = make();
    made = 0;
    const QIcon deferred = DeferredIcon(make, {QSize(16, 16), QSize(32, 32)});
    const QIcon copy = deferred;
    EXPECT_FALSE(deferred.isNull());
    EXPECT_EQ(deferred.availableSizes(), eager.availableSizes());
    EXPECT_EQ(made, 0);

    for (const QSize size : {QSize(16, 16), QSize(32, 32), QSize(24, 24), QSize(64, 64)}) {
        SCOPED_TRACE(size.width());
        EXPECT_EQ(deferred.actualSize(size), eager.actualSize(size));
        EXPECT_EQ(copy.pixmap(size).toImage(), eager.pixmap(size).toImage());
        EXPECT_EQ(deferred.pixmap(size, QIcon::Disabled).toImage(), eager.pixmap(size, QIcon::Disabled).toImage());
    }
    EXPECT_EQ(made, 1);
}

}  // namespace
}  // namespace zr7
