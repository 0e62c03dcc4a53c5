#pragma once

#include <QSizeF>
#include <QStaticText>
#include <QString>

class QPainter;
class QPointF;

namespace zr7 {

// A text in the small print of the drawn controls (the keyboard's octave
// names, the drawbars' scale and footages, the curve's labels), laid out
// once. The small print is the window's own 11-pixel face drawn at nine
// elevenths of its size, which looks as the face does at 9 pixels, glyph
// for glyph and width for width, without a face of its own to set up
// through fontconfig (2 million instructions).
class SmallPrint {
public:
    // The small print against the face it is drawn in.
    static constexpr qreal kScale = 9.0 / 11;

    SmallPrint() = default;
    // The text in the regular face or the bold one, and a size against the
    // small print's (a fraction's small digits).
    explicit SmallPrint(const QString& text, bool bold = false, qreal size = 1);

    QString Text() const { return laidOut_.text(); }
    // Its size in the widget's pixels; nothing for no text.
    QSizeF Size() const;
    // Draws it with its top left corner at a point of the painter's
    // coordinates, in the painter's pen; the painter is left as it was.
    void Draw(QPainter& painter, const QPointF& topLeft) const;

    // The height and ascent of a line in the widget's pixels.
    static int LineHeight();
    static qreal Ascent();

private:
    QStaticText laidOut_;
    bool bold_ = false;
    qreal scale_ = kScale;
};

}  // namespace zr7
