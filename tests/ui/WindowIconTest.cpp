#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "ui/WindowIcon.h"
#include "UiTestApp.h"

namespace zr7 {
namespace {

// The window's built-in icon shows, at each of its sizes, the pixels of the
// PNG rendering that the package installs into the icon theme, as an icon
// read from that file shows them; it has those sizes and no other.
TEST(WindowIcon, ShowsThePicturesTheIconThemeGets)
{
    zr7test::UiTestApp();
    const QIcon icon = WindowIcon();
    QList<QSize> sizes;
    for (const int size : {16, 24, 32, 48, 64}) {
        SCOPED_TRACE(size);
        const QSize square(size, size);
        const QString file = QStringLiteral(ZR7_ICONS_DIR "/%1.png").arg(size);
        ASSERT_FALSE(QImage(file).isNull());
        QIcon read;
        read.addFile(file, square);
        EXPECT_EQ(icon.pixmap(square).toImage(), read.pixmap(square).toImage());
        sizes.append(square);
    }
    EXPECT_EQ(icon.availableSizes(), sizes);
}

}  // namespace
}  // namespace zr7
