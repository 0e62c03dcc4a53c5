/*
 * Makes one picture equal to another while writing few pixels, and reports the area written. Each
 * differing row is trimmed from both ends, and what remains widens the returned rectangle.
 */
#include "ui/ChangedPixels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zr7 {

QRect CopyChangedPixels(QImage& shown, const QImage& next)
{
    const bool sameLayout = shown.size() == next.size() && shown.format() == next.format() &&
                            shown.bytesPerLine() == next.bytesPerLine() &&
                            shown.devicePixelRatio() == next.devicePixelRatio() && next.depth() == 32;
    if (!sameLayout) {
        shown = next.copy();
        return shown.rect();
    }
    const int width = next.width();
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    uchar* const target = shown.bits();
    const qsizetype stride = shown.bytesPerLine();
    int top = -1;
    int bottom = -1;
    // Starting beyond both edges lets the first differing row set both bounds.
    int left = width;
    int right = -1;
    for (int y = 0; y < next.height(); ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(next.constScanLine(y));
        auto* to = reinterpret_cast<uint32_t*>(target + y * stride);
        if (std::memcmp(from, to, rowBytes) == 0)
            continue;
        int first = 0;
        // Neither scan needs a bounds check: the rows differ, so some unequal pixel stops both.
        while (from[first] == to[first])
            ++first;
        int last = width - 1;
        while (from[last] == to[last])
            --last;
        // Both ends are included: first 3 and last 5 copy 3 pixels, 12 bytes.
        std::memcpy(to + first, from + first, static_cast<size_t>(last - first + 1) * sizeof(uint32_t));
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (top < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace zr7
