#pragma once

#include <QColor>
#include <QLine>
#include <QPainter>
#include <QRect>
#include <vector>

namespace zr7 {

// Lines one pixel wide across or down, as a grid has them, drawn as the
// rectangles of pixels they cover, ends included, as a one-pixel pen draws
// them: the raster engine fills a rectangle a row at a time where it strokes
// a line pixel by pixel, at ten times the cost. A slanted line is drawn as a
// line.
inline void DrawPixelLines(QPainter& painter, const std::vector<QLine>& lines, const QColor& colour)
{
    for (const QLine& line : lines) {
        if (line.x1() == line.x2() || line.y1() == line.y2()) {
            painter.fillRect(QRect(line.p1(), line.p2()).normalized(), colour);
        } else {
            painter.setPen(colour);
            painter.drawLine(line);
        }
    }
}

}  // namespace zr7
