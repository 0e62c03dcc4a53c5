#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPaintEvent>
#include <QScreen>
#include <QWidget>

namespace zr7test {

// What the screen shows of a widget once the pending repaints are done,
// read back from its window's backing store (the offscreen platform grabs
// from there): only what the widget repainted since is new in it.
inline QImage OnScreen(const QWidget& widget)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QWidget& window = *widget.window();
    const QPoint corner = widget.mapTo(&window, QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(window.winId(), corner.x(), corner.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The widget painted whole, as a full repaint shows it.
inline QImage PaintedWhole(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether the screen shows the whole picture; if not, which pixels differ.
inline ::testing::AssertionResult ShowsWhole(QWidget& widget)
{
    const QImage shown = OnScreen(widget);
    const QImage whole = PaintedWhole(widget);
    if (shown == whole)
        return ::testing::AssertionSuccess();
    if (shown.size() != whole.size())
        return ::testing::AssertionFailure() << "the screen shows another size";
    QRect differ;
    int count = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            if (shown.pixel(x, y) != whole.pixel(x, y)) {
                differ |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    return ::testing::AssertionFailure() << count << " pixels differ from a whole repaint, within (" << differ.x()
                                         << ", " << differ.y() << ") " << differ.width() << " x " << differ.height();
}

// Counts the pixels a widget repaints.
class Repaints : public QObject {
public:
    explicit Repaints(QWidget& widget) : widget_(widget) { widget_.installEventFilter(this); }
    ~Repaints() override { widget_.removeEventFilter(this); }
    // The pixels repainted since the last call.
    qint64 Take()
    {
        const qint64 pixels = pixels_;
        pixels_ = 0;
        return pixels;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                pixels_ += static_cast<qint64>(rect.width()) * rect.height();
        }
        return false;
    }

private:
    QWidget& widget_;
    qint64 pixels_ = 0;
};

}  // namespace zr7test
