#include "graph/GraphBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QString>

namespace zr7 {

namespace {

__extension__ typedef unsigned __int128 UInt128;

// 96 dots per inch, the classic desktop resolution: an 8-point font is
// about 11 pixels high on the picture whatever the screen.
constexpr int kDotsPerMeter = 3780;

// Texts rendered once are kept; the designer draws the same few labels on
// every refresh. A full cache is dropped rather than grown without bound.
constexpr size_t kTextCacheLimit = 512;

// Ellipse boxes up to this size keep their row spans; a few sizes at most.
constexpr int64_t kCachedEllipseSize = 64;
constexpr size_t kEllipseCacheLimit = 16;

QImage BlankImage(int width, int height)
{
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    image.fill(kBlankPicture.rgb());
    return image;
}

// Direct access to the picture's rows; taken once per drawing operation, so
// that the image detaches (if shared with a view) only once.
class Pixels {
public:
    explicit Pixels(QImage& image) : bits_(image.bits()), stride_(image.bytesPerLine()) {}
    QRgb* Row(int64_t y) const { return reinterpret_cast<QRgb*>(bits_ + y * stride_); }

private:
    uchar* bits_;
    qsizetype stride_;
};

// The horizontal span [first, last] of the pixels of one row that lie inside
// an ellipse; empty when first > last.
struct Span {
    int64_t first = 1;
    int64_t last = 0;
    bool Contains(int64_t x) const { return first <= x && x <= last; }
};

// The ellipse inscribed in a box of w x h pixels: a pixel is inside when its
// centre lies in the ellipse with semi-axes w/2 and h/2. In half-pixel units,
// with u and v the centre's offsets from the box centre, that is
// u^2 h^2 + v^2 w^2 <= w^2 h^2, evaluated exactly.
class EllipseRows {
public:
    EllipseRows(int64_t left, int64_t top, int64_t right, int64_t bottom)
        : left_(left), top_(top), bottom_(bottom), w_(right - left), h_(bottom - top)
    {
    }

    Span Row(int64_t y) const
    {
        if (y < top_ || y >= bottom_)
            return {};
        const int64_t v = std::llabs(2 * y + 1 - (top_ + bottom_));
        const UInt128 w2 = static_cast<UInt128>(w_) * static_cast<UInt128>(w_);
        const UInt128 h2 = static_cast<UInt128>(h_) * static_cast<UInt128>(h_);
        const UInt128 whole = w2 * h2;
        const UInt128 used = static_cast<UInt128>(v) * static_cast<UInt128>(v) * w2;
        if (used > whole)
            return {};
        const UInt128 room = whole - used;  // u^2 h^2 must not exceed this
        // Largest u with u^2 h^2 <= room: estimate, then correct exactly.
        auto fits = [&](int64_t u) {
            return static_cast<UInt128>(u) * static_cast<UInt128>(u) * h2 <= room;
        };
        int64_t u = static_cast<int64_t>(std::sqrt(static_cast<long double>(room) / static_cast<long double>(h2)));
        u = std::clamp<int64_t>(u, 0, w_);
        while (u < w_ && fits(u + 1))
            ++u;
        while (u > 0 && !fits(u))
            --u;
        // Pixel x has u = 2x + 1 - (left + right), which must lie in [-u, u].
        const int64_t sum = 2 * left_ + w_;  // left + right
        Span span;
        span.first = FloorDiv(sum - 1 - u + 1, 2);  // ceil((sum - 1 - u) / 2)
        span.last = FloorDiv(sum - 1 + u, 2);
        return span;
    }

private:
    static int64_t FloorDiv(int64_t a, int64_t b)
    {
        int64_t q = a / b;
        if ((a % b != 0) && ((a < 0) != (b < 0)))
            --q;
        return q;
    }

    int64_t left_;
    int64_t top_;
    int64_t bottom_;
    int64_t w_;
    int64_t h_;
};

}  // namespace

struct GraphBitmap::TextCell {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width * height, 0 = background, 255 = text
};

struct GraphEllipseCache {
    std::vector<std::pair<std::pair<int, int>, std::vector<Span>>> shapes;
};

namespace {

// The row spans of an ellipse box of the given size, relative to its corner.
const std::vector<Span>& EllipseShape(GraphEllipseCache& cache, int width, int height)
{
    for (const auto& [size, spans] : cache.shapes)
        if (size == std::make_pair(width, height))
            return spans;
    if (cache.shapes.size() >= kEllipseCacheLimit)
        cache.shapes.clear();
    const EllipseRows rows(0, 0, width, height);
    std::vector<Span> spans;
    for (int y = 0; y < height; ++y)
        spans.push_back(rows.Row(y));
    cache.shapes.emplace_back(std::make_pair(width, height), std::move(spans));
    return cache.shapes.back().second;
}

}  // namespace

struct GraphBitmap::TextCache {
    std::unordered_map<std::string, TextCell> cells;
};

GraphBitmap::GraphBitmap() : GraphBitmap(kDefaultWidth, kDefaultHeight) {}

GraphBitmap::GraphBitmap(int width, int height)
    : image_(BlankImage(width, height)),
      ellipseCache_(std::make_unique<GraphEllipseCache>()),
      textCache_(std::make_unique<TextCache>())
{
}

GraphBitmap::~GraphBitmap() = default;

void GraphBitmap::Resize(int width, int height)
{
    // The window sets the size the picture was made with: it is cleared in
    // place rather than made again.
    if (image_.size() == QSize(std::max(1, width), std::max(1, height)))
        image_.fill(kBlankPicture.rgb());
    else
        image_ = BlankImage(width, height);
}

uint32_t GraphBitmap::Rgb(int x, int y) const
{
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height())
        return 0;
    return reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x] & 0xFFFFFFu;
}

void GraphBitmap::LineTo(int x, int y)
{
    const QPoint from = penPos_;
    penPos_ = QPoint(x, y);

    const int width = image_.width();
    const int height = image_.height();
    const int64_t dx = static_cast<int64_t>(x) - from.x();
    const int64_t dy = static_cast<int64_t>(y) - from.y();
    if (dx == 0 && dy == 0)
        return;

    // Walk the major axis one pixel at a time, from the start point up to
    // but excluding the end point. The minor coordinate at step k is
    // k * dMinor / steps rounded to the nearest integer; a line that passes
    // exactly between two pixels takes the one with the smaller coordinate,
    // whichever way it is drawn, so a line and its reverse light the same
    // pixels (apart from the excluded end point).
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t steps = xMajor ? std::llabs(dx) : std::llabs(dy);
    const int64_t minorDelta = xMajor ? std::llabs(dy) : std::llabs(dx);
    const int64_t majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int64_t minorStep = (xMajor ? dy : dx) >= 0 ? 1 : -1;
    const int64_t major0 = xMajor ? from.x() : from.y();
    const int64_t minor0 = xMajor ? from.y() : from.x();
    const int64_t majorLimit = xMajor ? width : height;
    const int64_t minorLimit = xMajor ? height : width;

    // Steps whose major coordinate lies inside the picture.
    int64_t kFirst = 0;
    int64_t kLast = steps - 1;
    if (majorStep > 0) {
        kFirst = std::max(kFirst, -major0);
        kLast = std::min(kLast, majorLimit - 1 - major0);
    } else {
        kFirst = std::max(kFirst, major0 - (majorLimit - 1));
        kLast = std::min(kLast, major0);
    }
    if (kFirst > kLast)
        return;

    const QRgb colour = pen_;
    const Pixels pixels(image_);
    if (minorDelta == 0) {
        if (minor0 < 0 || minor0 >= minorLimit)
            return;
        if (xMajor) {
            QRgb* row = pixels.Row(minor0);
            const int64_t a = major0 + majorStep * kFirst;
            const int64_t b = major0 + majorStep * kLast;
            std::fill(row + std::min(a, b), row + std::max(a, b) + 1, colour);
        } else {
            for (int64_t k = kFirst; k <= kLast; ++k)
                pixels.Row(major0 + majorStep * k)[minor0] = colour;
        }
        return;
    }

    // offset(k) = (2 k minorDelta + bias) div (2 steps): rounding half down
    // when the minor coordinate grows, half up (towards the smaller
    // coordinate again) when it shrinks. Kept as quotient and remainder.
    const int64_t bias = minorStep > 0 ? steps - 1 : steps;
    const UInt128 denominator = static_cast<UInt128>(2 * steps);
    const UInt128 numerator =
        static_cast<UInt128>(2) * static_cast<UInt128>(kFirst) * static_cast<UInt128>(minorDelta) + bias;
    int64_t offset = static_cast<int64_t>(numerator / denominator);
    int64_t remainder = static_cast<int64_t>(numerator % denominator);
    const int64_t twoSteps = 2 * steps;
    const int64_t twoMinor = 2 * minorDelta;
    for (int64_t k = kFirst; k <= kLast; ++k) {
        const int64_t major = major0 + majorStep * k;
        const int64_t minor = minor0 + minorStep * offset;
        if (minor >= 0 && minor < minorLimit) {
            if (xMajor)
                pixels.Row(minor)[major] = colour;
            else
                pixels.Row(major)[minor] = colour;
        }
        remainder += twoMinor;
        if (remainder >= twoSteps) {
            remainder -= twoSteps;
            ++offset;
        }
    }
}

void GraphBitmap::FillRect(int left, int top, int right, int bottom)
{
    if (!filling_)
        return;
    const int x0 = std::max(left, 0);
    const int x1 = std::min(right, image_.width());
    const int y0 = std::max(top, 0);
    const int y1 = std::min(bottom, image_.height());
    if (x0 >= x1 || y0 >= y1)
        return;
    const Pixels pixels(image_);
    for (int y = y0; y < y1; ++y) {
        QRgb* row = pixels.Row(y);
        std::fill(row + x0, row + x1, fill_);
    }
}

void GraphBitmap::Ellipse(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (right == left || bottom == top)
        return;
    const int width = image_.width();
    const int height = image_.height();
    if (right <= 0 || bottom <= 0 || left >= width || top >= height)
        return;

    // The spans of a small box depend only on its size: the points of the
    // plots come from a cache, larger ellipses are worked out row by row.
    const int64_t boxWidth = static_cast<int64_t>(right) - left;
    const int64_t boxHeight = static_cast<int64_t>(bottom) - top;
    const EllipseRows exact(left, top, right, bottom);
    const std::vector<Span>* shape = nullptr;
    if (boxWidth <= kCachedEllipseSize && boxHeight <= kCachedEllipseSize)
        shape = &EllipseShape(*ellipseCache_, static_cast<int>(boxWidth), static_cast<int>(boxHeight));
    auto spanAt = [&](int64_t y) {
        if (!shape)
            return exact.Row(y);
        if (y < top || y >= bottom)
            return Span{};
        const Span& relative = (*shape)[static_cast<size_t>(y - top)];
        return Span{relative.first + left, relative.last + left};
    };

    const Pixels pixels(image_);
    const int yFirst = std::max(top, 0);
    const int yLast = std::min(bottom, height) - 1;
    Span above = spanAt(static_cast<int64_t>(yFirst) - 1);
    Span here = spanAt(yFirst);
    for (int y = yFirst; y <= yLast; ++y) {
        const Span below = spanAt(static_cast<int64_t>(y) + 1);
        const int64_t xFirst = std::max<int64_t>(here.first, 0);
        const int64_t xLast = std::min<int64_t>(here.last, width - 1);
        QRgb* row = pixels.Row(y);
        for (int64_t x = xFirst; x <= xLast; ++x) {
            // The outline: inside pixels with a neighbour outside.
            const bool edge = x == here.first || x == here.last || !above.Contains(x) || !below.Contains(x);
            if (edge)
                row[x] = pen_;
            else if (filling_)
                row[x] = fill_;
        }
        above = here;
        here = below;
    }
}

void GraphBitmap::EnsureFont()
{
    if (fontReady_)
        return;
    if (qGuiApp)
        font_ = QGuiApplication::font();
    font_.setPointSize(8);
    // Crisp pixels, like the classic desktop at this size.
    font_.setStyleStrategy(QFont::NoAntialias);
    fontReady_ = true;
}

const QFont& GraphBitmap::Font()
{
    EnsureFont();
    return font_;
}

const GraphBitmap::TextCell& GraphBitmap::CachedText(const std::string& text)
{
    auto found = textCache_->cells.find(text);
    if (found != textCache_->cells.end())
        return found->second;
    if (textCache_->cells.size() >= kTextCacheLimit)
        textCache_->cells.clear();

    EnsureFont();
    const QString string = QString::fromStdString(text);
    const QFontMetrics metrics(font_, &image_);
    TextCell cell;
    cell.width = std::max(0, metrics.horizontalAdvance(string));
    cell.height = std::max(0, metrics.height());
    if (cell.width > 0 && cell.height > 0) {
        // Rendered white on transparent; the alpha channel is the coverage.
        QImage mask(cell.width, cell.height, QImage::Format_ARGB32_Premultiplied);
        mask.setDotsPerMeterX(kDotsPerMeter);
        mask.setDotsPerMeterY(kDotsPerMeter);
        mask.fill(Qt::transparent);
        {
            QPainter painter(&mask);
            painter.setFont(font_);
            painter.setPen(Qt::white);
            painter.drawText(0, metrics.ascent(), string);
        }
        cell.coverage.resize(static_cast<size_t>(cell.width) * static_cast<size_t>(cell.height));
        for (int y = 0; y < cell.height; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            for (int x = 0; x < cell.width; ++x)
                cell.coverage[static_cast<size_t>(y) * static_cast<size_t>(cell.width) + static_cast<size_t>(x)] =
                    static_cast<uint8_t>(qAlpha(row[x]));
        }
    }
    return textCache_->cells.emplace(text, std::move(cell)).first->second;
}

QSize GraphBitmap::TextExtent(const std::string& text)
{
    const TextCell& cell = CachedText(text);
    return QSize(cell.width, cell.height);
}

void GraphBitmap::TextOut(int x, int y, const std::string& text)
{
    const TextCell& cell = CachedText(text);
    const int64_t x0 = std::max<int64_t>(x, 0);
    const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(x) + cell.width, image_.width());
    const int64_t y0 = std::max<int64_t>(y, 0);
    const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(y) + cell.height, image_.height());
    const int tr = qRed(text_);
    const int tg = qGreen(text_);
    const int tb = qBlue(text_);
    const Pixels pixels(image_);
    for (int64_t py = y0; py < y1; ++py) {
        QRgb* row = pixels.Row(py);
        const uint8_t* coverage = cell.coverage.data() + (py - y) * cell.width;
        for (int64_t px = x0; px < x1; ++px) {
            const QRgb base = filling_ ? fill_ : row[px];
            const int a = coverage[px - x];
            const int b = 255 - a;
            auto mix = [a, b](int from, int to) { return (from * b + to * a + 127) / 255; };
            row[px] = qRgb(mix(qRed(base), tr), mix(qGreen(base), tg), mix(qBlue(base), tb));
        }
    }
}

void GraphBitmap::Show()
{
    if (OnShow)
        OnShow(image_);
}

}  // namespace zr7
