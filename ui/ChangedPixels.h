#pragma once

#include <QImage>
#include <QRect>

namespace zr7 {

// Brings a picture up to date with a newer one of the same size, format,
// row length and pixel ratio, copying only the pixels that differ, and returns the smallest
// rectangle that holds them (empty when none differ). Rows are compared
// whole first; in a row that differs, only the run from its first to its
// last differing pixel is copied. Pictures of another layout, or of less
// than 32 bits a pixel, are copied whole and the whole rectangle returned.
QRect CopyChangedPixels(QImage& shown, const QImage& next);

}  // namespace zr7
