#include "ui/DrawingBoxWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <cstring>

namespace zr7 {

namespace {

// The graph pixel the pointer is in. Positions are fractional under a
// fractional display scale; rounding would report the pixel to the right of
// or below the pointer once it is past a pixel's middle.
QPoint PixelAt(const QPointF& position)
{
    return QPoint(static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y())));
}

}  // namespace

DrawingBoxWidget::DrawingBoxWidget(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
}

void DrawingBoxWidget::ShowImage(const QImage& image)
{
    // The pixels go into the surface's own picture, which is allocated once:
    // a fresh copy of the whole picture on every mouse move would cost its
    // allocation and the first touch of every page of it each time.
    const bool sameLayout = !image_.isNull() && image_.isDetached() && image_.size() == image.size() &&
                            image_.format() == image.format() && image_.bytesPerLine() == image.bytesPerLine() &&
                            image_.devicePixelRatio() == image.devicePixelRatio();
    if (sameLayout) {
        std::memcpy(image_.bits(), image.constBits(), static_cast<size_t>(image.sizeInBytes()));
        image_.setDotsPerMeterX(image.dotsPerMeterX());
        image_.setDotsPerMeterY(image.dotsPerMeterY());
    } else {
        image_ = image.copy();
    }
    update();
}

void DrawingBoxWidget::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    // On a scaled display each graph pixel becomes a block of whole device
    // pixels (nearest neighbour), never a blur, so every pixel stays where
    // the graph put it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(0, 0, image_);
}

void DrawingBoxWidget::mousePressEvent(QMouseEvent* event)
{
    buttonsHeld_ = event->buttons() != Qt::NoButton;
    if (OnMouseDown)
        OnMouseDown();
}

void DrawingBoxWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = PixelAt(event->position());
    if (OnMouseMove)
        OnMouseMove(event->buttons().testFlag(Qt::LeftButton), pos.x(), pos.y());
}

void DrawingBoxWidget::mouseReleaseEvent(QMouseEvent* event)
{
    buttonsHeld_ = event->buttons() != Qt::NoButton;
    const QPoint pos = PixelAt(event->position());
    if (OnMouseUp)
        OnMouseUp(pos.x(), pos.y());
}

}  // namespace zr7
