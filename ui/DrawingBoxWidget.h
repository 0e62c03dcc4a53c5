#pragma once

#include <QImage>
#include <QWidget>

namespace zr7 {

// The paint surface of the level graph. It has no drawing of its own: it
// shows the picture last handed over by the graph (and shows it again when
// uncovered), repainting only the rectangle in which it differs from the one
// before, and reports the mouse in graph pixels. While a button is held
// the mouse stays captured, so positions outside the surface are reported too.
class DrawingBoxWidget : public QWidget {
    Q_OBJECT

public:
    explicit DrawingBoxWidget(QWidget* parent = nullptr);

    // Keeps a copy of the picture and shows what changed.
    void ShowImage(const QImage& image);
    const QImage& Image() const { return image_; }

    // Whether a mouse button is held after a press on the graph.
    bool ButtonsHeld() const { return buttonsHeld_; }
    // Ends the press without a release: an error box that opened during the
    // drag takes the release, which then never reaches the graph.
    void ForgetHeldButtons() { buttonsHeld_ = false; }

signals:
    // Connected by the window to the graph's mouse handlers.
    void mouseMoved(bool leftButtonHeld, int x, int y);
    void mouseReleased(int x, int y);
    // A button went down over the graph; no handler of the graph's own.
    void mousePressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A rectangle of picture pixels on the surface, rounded outwards.
    QRect OnSurface(const QRect& pixels) const;
    // Whether the picture paints every device pixel of the surface: then
    // nothing behind it needs painting first.
    bool CoversSurface() const;

    QImage image_;
    bool buttonsHeld_ = false;
};

}  // namespace zr7
