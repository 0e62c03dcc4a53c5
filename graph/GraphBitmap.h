#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QSize>

#include "core/Signal.h"
#include "graph/Colours.h"

namespace zr7 {

struct GraphEllipseCache;

// The off-screen picture of the level graph with its drawing state: pen,
// fill, text colour, font and pen position. Lines, rectangles and ellipses
// are rasterised here, pixel by pixel, into the image's scanlines: they are
// exact (no antialiasing) and fast enough for a redraw on every mouse move.
// Drawing outside the picture is clipped without notice.
class GraphBitmap {
public:
    static constexpr int kDefaultWidth = 481;
    static constexpr int kDefaultHeight = 297;

    GraphBitmap();
    GraphBitmap(int width, int height);
    ~GraphBitmap();
    GraphBitmap(const GraphBitmap&) = delete;
    GraphBitmap& operator=(const GraphBitmap&) = delete;

    // A new picture of the given size, black; the drawing state is kept.
    void Resize(int width, int height);
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }

    const QImage& Image() const { return image_; }
    // The pixel as 0xRRGGBB; 0 outside the picture.
    uint32_t Rgb(int x, int y) const;
    QColor PixelColour(int x, int y) const { return QColor(static_cast<QRgb>(Rgb(x, y))); }

    // Pen: colour, width and mode. Lines and outlines are one pixel wide and
    // the pen colour replaces the pixel (copy mode), the only pen the designer
    // uses; the width is kept as state.
    void SetPenColour(const QColor& colour) { pen_ = colour.rgb(); }
    int PenWidth() const { return penWidth_; }
    void SetPenWidth(int width) { penWidth_ = width; }
    void SetPenCopyMode() {}

    // Fill: setting a colour always turns filling on.
    QColor FillColour() const { return QColor(fill_); }
    void SetFillColour(const QColor& colour)
    {
        fill_ = colour.rgb();
        filling_ = true;
    }
    bool Filling() const { return filling_; }
    void SetFilling(bool on) { filling_ = on; }

    QColor TextColour() const { return QColor(text_); }
    void SetTextColour(const QColor& colour) { text_ = colour.rgb(); }
    // The desktop's default interface font at 8 points; never changed.
    const QFont& Font();

    QPoint PenPos() const { return penPos_; }
    void MoveTo(int x, int y) { penPos_ = QPoint(x, y); }
    // A one-pixel line in the pen colour from the pen position to (x, y),
    // the end point not drawn; (x, y) becomes the pen position.
    void LineTo(int x, int y);

    // Fills the rectangle in the fill colour, right and bottom edges
    // excluded; nothing while filling is off.
    void FillRect(int left, int top, int right, int bottom);

    // The ellipse inscribed in the box (right and bottom edges excluded):
    // outline in the pen colour, inside in the fill colour while filling is
    // on.
    void Ellipse(int left, int top, int right, int bottom);

    // The text with its top-left corner at (x, y) in the text colour; while
    // filling is on its cell (advance by line height) is filled first.
    void TextOut(int x, int y, const std::string& text);
    // Width and height of the text's cell.
    QSize TextExtent(const std::string& text);

    // Copies the picture to the screen: hands it to the views.
    void Show();
    Signal<const QImage&> OnShow;

private:
    struct TextCell;
    struct TextCache;
    const TextCell& CachedText(const std::string& text);
    void EnsureFont();

    QImage image_;
    QRgb pen_ = kStartPen.rgb();
    int penWidth_ = 1;
    QRgb fill_ = kStartFill.rgb();
    bool filling_ = true;
    QRgb text_ = kStartText.rgb();
    QFont font_;
    bool fontReady_ = false;
    QPoint penPos_;
    std::unique_ptr<GraphEllipseCache> ellipseCache_;
    std::unique_ptr<TextCache> textCache_;
};

}  // namespace zr7
