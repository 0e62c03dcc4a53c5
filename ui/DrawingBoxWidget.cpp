#include "ui/DrawingBoxWidget.h"

#include <QMouseEvent>
#include <QPainter>

namespace zr7 {

DrawingBoxWidget::DrawingBoxWidget(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
}

void DrawingBoxWidget::ShowImage(const QImage& image)
{
    image_ = image.copy();
    update();
}

void DrawingBoxWidget::paintEvent(QPaintEvent*)
{
    if (image_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

void DrawingBoxWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (OnMouseMove)
        OnMouseMove(event->buttons().testFlag(Qt::LeftButton), pos.x(), pos.y());
}

void DrawingBoxWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (OnMouseUp)
        OnMouseUp(pos.x(), pos.y());
}

}  // namespace zr7
