#include "ui/DrawingBoxWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "ui/ChangedPixels.h"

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
    // The surface keeps its own picture, allocated once, and takes over only
    // the pixels that changed: a key or a mouse step changes a few points of
    // the graph, and only their rectangle is painted and sent to the screen.
    if (image_.isNull() || !image_.isDetached()) {
        image_ = image.copy();
        update();
    } else {
        const QRect changed = CopyChangedPixels(image_, image);
        image_.setDotsPerMeterX(image.dotsPerMeterX());
        image_.setDotsPerMeterY(image.dotsPerMeterY());
        if (!changed.isEmpty())
            update(OnSurface(changed));
    }
    setAttribute(Qt::WA_OpaquePaintEvent, CoversSurface());
}

QRect DrawingBoxWidget::OnSurface(const QRect& pixels) const
{
    const qreal ratio = image_.devicePixelRatio();
    if (ratio == 1.0)
        return pixels;
    return QRectF(pixels.x() / ratio, pixels.y() / ratio, pixels.width() / ratio, pixels.height() / ratio)
        .toAlignedRect();
}

bool DrawingBoxWidget::CoversSurface() const
{
    // Under a fractional display scale the picture's last device pixels may
    // fall short of the surface's: there the window behind shows through.
    const qreal scale = devicePixelRatioF();
    const QSizeF size = image_.deviceIndependentSize();
    return !image_.isNull() && scale == std::floor(scale) && size.width() >= width() && size.height() >= height();
}

void DrawingBoxWidget::paintEvent(QPaintEvent*)
{
    if (testAttribute(Qt::WA_OpaquePaintEvent) && !CoversSurface()) {
        // The display scale changed since the picture came: the window
        // behind is painted again, then the picture over it.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        if (parentWidget())
            parentWidget()->update(geometry());
    }
    if (image_.isNull())
        return;
    // On a scaled display each graph pixel becomes a block of whole device
    // pixels (nearest neighbour), never a blur, so every pixel stays where
    // the graph put it. The painter is clipped to the region to be painted,
    // so a small change costs a small copy.
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(0, 0, image_);
}

void DrawingBoxWidget::mousePressEvent(QMouseEvent* event)
{
    buttonsHeld_ = event->buttons() != Qt::NoButton;
    emit mousePressed();
}

void DrawingBoxWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = PixelAt(event->position());
    emit mouseMoved(event->buttons().testFlag(Qt::LeftButton), pos.x(), pos.y());
}

void DrawingBoxWidget::mouseReleaseEvent(QMouseEvent* event)
{
    buttonsHeld_ = event->buttons() != Qt::NoButton;
    const QPoint pos = PixelAt(event->position());
    emit mouseReleased(pos.x(), pos.y());
}

}  // namespace zr7
