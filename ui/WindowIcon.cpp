/*
 * Makes the window's icon from the built-in pictures, giving their sizes at once and leaving the
 * pixmaps to a function that can run later.
 */
#include "ui/WindowIcon.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>

#include "ui/DeferredIcon.h"

namespace zr7 {

QIcon WindowIcon()
{
    QList<QSize> sizes;
    for (const IconPicture& picture : WindowIconPictures())
        sizes.append(QSize(picture.Size, picture.Size));
    return DeferredIcon(
        [] {
            QIcon icon;
            for (const IconPicture& picture : WindowIconPictures()) {
                // The image wraps the picture's pixels without copying them; rows of 32-bit pixels
                // meet QImage's alignment without padding.
                const QImage image(reinterpret_cast<const uchar*>(picture.Argb), picture.Size, picture.Size,
                                   QImage::Format_ARGB32);
                icon.addPixmap(QPixmap::fromImage(image));
            }
            return icon;
        },
        sizes);
}

}  // namespace zr7
