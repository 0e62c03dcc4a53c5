#include "ui/SmallPrint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>
#include <cmath>

#include "ui/UiFonts.h"

namespace zr7 {

namespace {

const QFont& FaceOf(bool bold)
{
    return bold ? BoldFont() : RegularFont();
}

}  // namespace

SmallPrint::SmallPrint(const QString& text, bool bold, qreal size) : bold_(bold), scale_(kScale * size)
{
    laidOut_.setText(text);
    laidOut_.setTextFormat(Qt::PlainText);
    laidOut_.prepare(QTransform::fromScale(scale_, scale_), FaceOf(bold_));
}

QSizeF SmallPrint::Size() const
{
    if (laidOut_.text().isEmpty())
        return QSizeF();
    return laidOut_.size() * scale_;
}

void SmallPrint::Draw(QPainter& painter, const QPointF& topLeft) const
{
    // Drawn under the transform it was laid out for, so that its layout
    // serves.
    const QTransform transform = painter.worldTransform();
    const QFont font = painter.font();
    painter.scale(scale_, scale_);
    painter.setFont(FaceOf(bold_));
    painter.drawStaticText(topLeft / scale_, laidOut_);
    painter.setWorldTransform(transform);
    painter.setFont(font);
}

// Measured once: the face is made once, at a fixed pixel size, and the
// drawn controls ask for these at every point they place.
int SmallPrint::LineHeight()
{
    static const int height = static_cast<int>(std::lround(QFontMetricsF(RegularFont()).height() * kScale));
    return height;
}

qreal SmallPrint::Ascent()
{
    static const qreal ascent = QFontMetricsF(RegularFont()).ascent() * kScale;
    return ascent;
}

}  // namespace zr7
