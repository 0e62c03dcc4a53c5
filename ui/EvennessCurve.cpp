#include "ui/EvennessCurve.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "graph/Colours.h"
#include "ui/PixelLines.h"
#include "ui/QtText.h"
#include "ui/SmallPrint.h"

namespace zr7 {

namespace {

// Room round the plot: the dB labels on the left (at least), the title and
// legends above it, the octave names below.
constexpr int kMinLeft = 28;
constexpr int kRight = 6;
constexpr int kTop = 16;
constexpr int kKeysPerOctave = 12;
// At most this many scale steps, each at least a label's height and a gap.
constexpr int kMostSteps = 8;
constexpr int kLabelGap = 2;
// Between a dB label and the plot, and between texts of the top row.
constexpr int kLabelMargin = 4;
constexpr int kLegendGap = 10;
constexpr int kPointRadius = 2;
// A point's pixels and those of its ring under the pointer, the lines
// through it smoothed, lie within this distance of its centre.
constexpr int kPointMargin = kPointRadius + 3;

int BottomMargin()
{
    return SmallPrint::LineHeight() + 3;
}

QSize SizeOf(const SmallPrint& text)
{
    const QSizeF size = text.Size();
    return QSize(static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height())));
}

// A point of a curve as the graph draws it: a ring in the curve's colour
// round the background, smoothed, centred on a pixel's centre. Drawn once
// per colour and pixel ratio and then copied to each point, which costs a
// fraction of drawing each ring.
const QImage& PointPicture(const QColor& colour, qreal pixelRatio)
{
    struct Picture {
        QRgb Rgb;
        qreal PixelRatio;
        QImage Image;
    };
    static std::vector<Picture> pictures;
    for (const Picture& picture : pictures) {
        if (picture.Rgb == colour.rgb() && picture.PixelRatio == pixelRatio)
            return picture.Image;
    }
    constexpr int kSide = 2 * kPointRadius + 3;
    const int pixels = static_cast<int>(std::ceil(kSide * pixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(colour, 1));
    painter.setBrush(kGraphBackground);
    painter.drawEllipse(QPointF(kSide / 2 + 0.5, kSide / 2 + 0.5), kPointRadius, kPointRadius);
    painter.end();
    pictures.push_back({colour.rgb(), pixelRatio, std::move(image)});
    return pictures.back().Image;
}

EvennessCurve::Levels Silent()
{
    EvennessCurve::Levels levels;
    levels.fill(std::numeric_limits<double>::quiet_NaN());
    return levels;
}

}  // namespace

EvennessCurve::EvennessCurve(QWidget* parent) : QWidget(parent), measured_(Silent())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void EvennessCurve::SetCurves(const Levels& a, const QString& legendA, const Levels& b, const QString& legendB)
{
    const bool sameLegends = legendA == legendA_ && legendB == legendB_;
    const QRegion topRow = TopRowRegion();
    const Levels oldA = a_;
    const Levels oldB = b_;
    a_ = a;
    b_ = b;
    legendA_ = legendA;
    legendB_ = legendB;
    CurvesMoved({{{&oldA, &a_}, {&oldB, &b_}}}, sameLegends, topRow);
}

void EvennessCurve::SetMeasuredCurve(const Levels& levels, const QString& legend)
{
    const bool sameLegend = legend == legendMeasured_;
    const QRegion topRow = TopRowRegion();
    const Levels old = measured_;
    measured_ = levels;
    legendMeasured_ = legend;
    CurvesMoved({{{&old, &measured_}}}, sameLegend, topRow);
}

void EvennessCurve::Changed()
{
    layout_.Valid = false;
    layout_.OnlyPlotsStale = false;
    readoutKey_ = -1;
    update();
}

namespace {

bool Sounds(double level)
{
    return std::isfinite(level);
}

}  // namespace

// Where the scale, the legends and the size stay, only the points that
// moved change, with the lines to their neighbours and the readout that
// names their levels: those are repainted. Anything else repaints the
// widget.
void EvennessCurve::CurvesMoved(const std::vector<std::pair<const Levels*, const Levels*>>& curves, bool sameLegends,
                                const QRegion& topRowBefore)
{
    CurveLayout& l = layout_;
    if (!sameLegends || !l.Valid || l.Size != size() || l.WithMeasured != HasMeasured()) {
        Changed();
        return;
    }
    CurveLayout scale;
    FitScale(scale);
    if (scale.Bottom != l.Bottom || scale.Top != l.Top || scale.Step != l.Step) {
        Changed();
        return;
    }

    QRegion dirty;
    bool hoverMoved = false;
    for (const auto& [before, after] : curves) {
        const auto y = [&](const Levels& levels, int key) {
            const double level = levels[static_cast<size_t>(key)];
            return Sounds(level) ? std::optional<int>(YOf(l, level)) : std::nullopt;
        };
        for (int key = 0; key < kKeyCount; ++key) {
            const double was = (*before)[static_cast<size_t>(key)];
            const double is = (*after)[static_cast<size_t>(key)];
            if (Sounds(was) == Sounds(is) && (!Sounds(was) || was == is))
                continue;
            if (key == hoverKey_)
                hoverMoved = true;
            if (y(*before, key) == y(*after, key))
                continue;
            // The point and the lines to its neighbours, before and after;
            // a run of lines is drawn as one polyline, where the pixels of a
            // line next to a join depend on the line before it, so the
            // lines from the neighbours on to theirs change too.
            const int first = std::max(key - 2, 0);
            const int last = std::min(key + 2, kKeyCount - 1);
            int top = std::numeric_limits<int>::max();
            int bottom = std::numeric_limits<int>::min();
            for (int near = first; near <= last; ++near) {
                for (const Levels* levels : {before, after}) {
                    if (const std::optional<int> at = y(*levels, near)) {
                        top = std::min(top, *at);
                        bottom = std::max(bottom, *at);
                    }
                }
            }
            dirty += QRect(QPoint(XOf(l, first) - kPointMargin, top - kPointMargin),
                           QPoint(XOf(l, last) + kPointMargin, bottom + kPointMargin));
        }
    }
    l.Valid = false;
    l.OnlyPlotsStale = true;
    readoutKey_ = -1;
    // The readout of a key whose level changed, as it was and as it is.
    if (hoverMoved)
        dirty += topRowBefore + TopRowRegion();
    update(dirty);
}

bool EvennessCurve::HasMeasured() const
{
    return std::any_of(measured_.begin(), measured_.end(), [](double level) { return std::isfinite(level); });
}

// ---- Scale and coordinates -------------------------------------------------------

// Scale lines every 1, 2 or 5 dB times a power of ten, the finest that gives
// at most eight steps over the range of all curves (at least 6 dB) with room
// for a label at each line.
void EvennessCurve::FitScale(CurveLayout& l) const
{
    double low = INFINITY;
    double high = -INFINITY;
    for (const Levels* levels : {&a_, &b_, &measured_}) {
        for (double level : *levels) {
            if (std::isfinite(level)) {
                low = std::min(low, level);
                high = std::max(high, level);
            }
        }
    }
    if (!std::isfinite(low)) {
        low = -40;
        high = -20;
    }
    const double middle = (low + high) / 2;
    const double span = std::max(high - low, 6.0);
    low = middle - span / 2;
    high = middle + span / 2;
    const int plotHeight = height() - kTop - BottomMargin();
    const int leastSpacing = SmallPrint::LineHeight() + kLabelGap;
    for (double decade = 1; decade < 1e300; decade *= 10) {
        for (double mantissa : {1.0, 2.0, 5.0}) {
            l.Step = mantissa * decade;
            l.Bottom = std::floor(low / l.Step) * l.Step;
            l.Top = std::ceil(high / l.Step) * l.Step;
            const double steps = std::max(1.0, std::round((l.Top - l.Bottom) / l.Step));
            if (steps <= kMostSteps && plotHeight / steps >= leastSpacing)
                return;
        }
    }
}

const EvennessCurve::CurveLayout& EvennessCurve::Layout() const
{
    if (layout_.Valid && layout_.Size == size())
        return layout_;
    CurveLayout& l = layout_;
    if (l.OnlyPlotsStale && l.Size == size()) {
        // The points moved within the same scale, legends and size.
        LayOutPlots(l);
        l.Valid = true;
        l.OnlyPlotsStale = false;
        readoutKey_ = -1;
        return l;
    }
    l.OnlyPlotsStale = false;
    // The scale, its labels and the grid stay while the curves change
    // within the same scale, as they do along a drag.
    const std::array<double, 3> scale = {l.Bottom, l.Top, l.Step};
    FitScale(l);
    if (l.ScaleSize != size() || scale != std::array<double, 3>{l.Bottom, l.Top, l.Step}) {
        LayOutScale(l);
        l.ScaleSize = size();
        background_ = QPixmap();
        backgroundDrawn_ = false;
    }
    std::vector<std::pair<QString, QColor>> legends = {{legendA_, kGraphSetColour}, {legendB_, kGraphReferenceColour}};
    l.WithMeasured = HasMeasured();
    if (l.WithMeasured)
        legends.emplace_back(legendMeasured_, kMeasuredCurve);
    l.Legends = TopRow(legends);
    LayOutPlots(l);
    l.Size = size();
    l.Valid = true;
    readoutKey_ = -1;
    return l;
}

int EvennessCurve::XOf(const CurveLayout& l, int key) const
{
    const int width = this->width() - l.Left - kRight;
    return l.Left + key * width / (kKeyCount - 1);
}

int EvennessCurve::YOf(const CurveLayout& l, double db) const
{
    const int height = this->height() - kTop - BottomMargin();
    return kTop + static_cast<int>(std::lround((l.Top - db) / (l.Top - l.Bottom) * height));
}

int EvennessCurve::KeyX(int key) const
{
    return XOf(Layout(), key);
}

int EvennessCurve::LevelY(double db) const
{
    return YOf(Layout(), db);
}

int EvennessCurve::KeyAtX(int x) const
{
    const CurveLayout& l = Layout();
    int nearest = -1;
    int distance = 0;
    for (int key = 0; key < kKeyCount; ++key) {
        const int from = std::abs(x - XOf(l, key));
        if (nearest < 0 || from < distance) {
            nearest = key;
            distance = from;
        }
    }
    // Beside the plot, more than half a key's spacing away from either end.
    const double spacing = static_cast<double>(width() - l.Left - kRight) / (kKeyCount - 1);
    return distance <= spacing / 2 ? nearest : -1;
}

double EvennessCurve::ScaleBottom() const
{
    return Layout().Bottom;
}

double EvennessCurve::ScaleTop() const
{
    return Layout().Top;
}

double EvennessCurve::ScaleStep() const
{
    return Layout().Step;
}

// ---- Layout ----------------------------------------------------------------------

// The dB labels right-aligned left of the plot, centred on their lines; the
// octave names centred under their keys, the first one starting at the plot's
// edge so that it keeps clear of the lowest dB label, the last one ending at
// the widget's edge; the title above the plot; and the grid.
void EvennessCurve::LayOutScale(CurveLayout& l) const
{
    l.Labels.clear();
    std::vector<SmallPrint> dbTexts;
    int widest = 0;
    const int lines = static_cast<int>(std::lround((l.Top - l.Bottom) / l.Step));
    for (int line = 0; line <= lines; ++line) {
        dbTexts.emplace_back(PanelNumber(l.Bottom + line * l.Step, 0));
        widest = std::max(widest, SizeOf(dbTexts.back()).width());
    }
    l.Left = std::max(kMinLeft, widest + kLabelMargin + 1);

    const int right = width() - kRight;
    const int gridBottom = YOf(l, l.Bottom);
    for (int line = 0; line <= lines; ++line) {
        SmallPrint& text = dbTexts[static_cast<size_t>(line)];
        const QSize size = SizeOf(text);
        const int y = YOf(l, l.Bottom + line * l.Step);
        l.Labels.push_back({std::move(text), QRect(QPoint(l.Left - kLabelMargin - size.width(), y - size.height() / 2), size),
                            kGraphLabelText});
    }
    for (int key = 0; key < kKeyCount; key += kKeysPerOctave) {
        SmallPrint text(ToQt(KeyName(key)));
        const QSize size = SizeOf(text);
        const int x = std::clamp(XOf(l, key) - size.width() / 2, l.Left - 1, width() - size.width());
        l.Labels.push_back({std::move(text), QRect(QPoint(x, gridBottom + 2), size), kGraphLabelText});
    }
    SmallPrint title(QStringLiteral("dB(A)"));
    const QSize titleSize = SizeOf(title);
    l.Labels.push_back({std::move(title), QRect(QPoint(l.Left, (kTop - titleSize.height()) / 2), titleSize), kGraphLabelText});

    // The grid: a line per key, stronger at each C, and a line per step.
    l.MinorLines.clear();
    l.MajorLines.clear();
    for (int key = 0; key < kKeyCount; ++key)
        (key % kKeysPerOctave == 0 ? l.MajorLines : l.MinorLines).emplace_back(XOf(l, key), kTop, XOf(l, key), gridBottom);
    for (int line = 0; line <= lines; ++line) {
        const int y = YOf(l, l.Bottom + line * l.Step);
        l.MajorLines.emplace_back(l.Left, y, right, y);
    }
}

std::vector<EvennessCurve::Text> EvennessCurve::TopRow(const std::vector<std::pair<QString, QColor>>& parts) const
{
    std::vector<Text> row;
    int x = width() - kRight;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (part->first.isEmpty())
            continue;
        SmallPrint text(part->first);
        const QSize size = SizeOf(text);
        x -= size.width();
        row.push_back({std::move(text), QRect(QPoint(x, (kTop - size.height()) / 2), size), part->second});
        x -= kLegendGap;
    }
    return row;
}

// Each curve as polylines over the keys that sound, and its points.
void EvennessCurve::LayOutPlots(CurveLayout& l) const
{
    l.Plots.clear();
    // B first, so that A, the set heard, lies on top where they meet.
    const std::pair<const Levels*, QColor> curves[] = {
        {&b_, kGraphReferenceColour}, {&measured_, kMeasuredCurve}, {&a_, kGraphSetColour}};
    for (const auto& [levels, colour] : curves) {
        Plot plot;
        plot.Colour = colour;
        QPolygonF run;
        for (int key = 0; key < kKeyCount; ++key) {
            const double level = (*levels)[static_cast<size_t>(key)];
            if (!std::isfinite(level)) {
                if (run.size() > 1)
                    plot.Runs.push_back(run);
                run.clear();
                continue;
            }
            const QPointF point(XOf(l, key), YOf(l, level));
            run.append(point);
            plot.Points.push_back(point);
        }
        if (run.size() > 1)
            plot.Runs.push_back(run);
        if (!plot.Points.empty())
            l.Plots.push_back(std::move(plot));
    }
}

// ---- The readout -----------------------------------------------------------------

std::vector<std::pair<QString, QColor>> EvennessCurve::ReadoutParts() const
{
    const auto level = [this](const QString& legend, const Levels& levels) {
        const double db = levels[static_cast<size_t>(hoverKey_)];
        return legend + QLatin1Char(' ') + (std::isfinite(db) ? PanelNumber(db, 1) + QStringLiteral(" dB") : QStringLiteral("silent"));
    };
    std::vector<std::pair<QString, QColor>> parts = {{ToQt(KeyName(hoverKey_)), kGraphLabelText},
                                                     {level(legendA_, a_), kGraphSetColour},
                                                     {level(legendB_, b_), kGraphReferenceColour}};
    if (HasMeasured())
        parts.emplace_back(level(legendMeasured_, measured_), kMeasuredCurve);
    return parts;
}

QString EvennessCurve::Readout() const
{
    if (hoverKey_ < 0)
        return QString();
    QString text;
    for (const auto& [part, colour] : ReadoutParts())
        text += (text.isEmpty() ? QString() : QStringLiteral("  ")) + part;
    return text;
}

const std::vector<EvennessCurve::Text>& EvennessCurve::TopRowTexts() const
{
    const CurveLayout& l = Layout();
    if (hoverKey_ < 0)
        return l.Legends;
    if (readoutKey_ != hoverKey_) {
        readoutKey_ = hoverKey_;
        readout_ = TopRow(ReadoutParts());
    }
    return readout_;
}

QRegion EvennessCurve::TopRowRegion() const
{
    QRegion region;
    for (const Text& text : TopRowTexts())
        region += text.Rect;
    return region;
}

std::vector<EvennessCurve::Label> EvennessCurve::Labels() const
{
    const CurveLayout& l = Layout();
    std::vector<Label> labels;
    for (const std::vector<Text>* texts : {&l.Labels, &TopRowTexts()}) {
        for (const Text& text : *texts)
            labels.push_back({text.Rect, text.LaidOut.Text()});
    }
    return labels;
}

// ---- The pointer and the run -----------------------------------------------------

// The key's line down the plot, with the rings round its points.
QRect EvennessCurve::HoverRect(int key) const
{
    const int x = KeyX(key);
    return QRect(QPoint(x - kPointMargin, kTop - kPointMargin),
                 QPoint(x + kPointMargin, LevelY(Layout().Bottom) + kPointMargin));
}

// The top row changes between the legends and the readout, and the marks
// move from one key's column to the other's.
void EvennessCurve::SetHoverKey(int key)
{
    if (key == hoverKey_)
        return;
    QRegion dirty = TopRowRegion();
    if (hoverKey_ >= 0)
        dirty += HoverRect(hoverKey_);
    hoverKey_ = key;
    dirty += TopRowRegion();
    if (hoverKey_ >= 0)
        dirty += HoverRect(hoverKey_);
    update(dirty);
}

void EvennessCurve::mouseMoveEvent(QMouseEvent* event)
{
    SetHoverKey(KeyAtX(event->position().toPoint().x()));
}

void EvennessCurve::leaveEvent(QEvent*)
{
    SetHoverKey(-1);
}

QRect EvennessCurve::MarkerRect(int key) const
{
    return QRect(KeyX(key) - 1, kTop, 3, LevelY(Layout().Bottom) - kTop + 1);
}

void EvennessCurve::SetRunKey(int key)
{
    if (key < 0 || key >= kKeyCount)
        key = -1;
    if (key == runKey_)
        return;
    // Only the marker's columns change, with the points on them.
    const int margin = kPointRadius + 2;
    if (runKey_ >= 0)
        update(MarkerRect(runKey_).adjusted(-margin, -margin, margin, margin));
    runKey_ = key;
    if (runKey_ >= 0)
        update(MarkerRect(runKey_).adjusted(-margin, -margin, margin, margin));
}

// ---- Drawing ---------------------------------------------------------------------

// The background, the grid and the scale's labels.
void EvennessCurve::DrawBackground(QPainter& painter) const
{
    const CurveLayout& l = Layout();
    painter.fillRect(rect(), kGraphBackground);
    DrawPixelLines(painter, l.MinorLines, kGraphMinorLine);
    DrawPixelLines(painter, l.MajorLines, kGraphMajorLine);
    for (const Text& text : l.Labels) {
        painter.setPen(text.Colour);
        text.LaidOut.Draw(painter, text.Rect.topLeft());
    }
}

// The background drawn once per scale and size into a picture that later
// paints copy.
const QPixmap& EvennessCurve::Background() const
{
    const qreal pixelRatio = devicePixelRatioF();
    if (!background_.isNull() && background_.devicePixelRatio() == pixelRatio)
        return background_;
    background_ = QPixmap(size() * pixelRatio);
    background_.setDevicePixelRatio(pixelRatio);
    QPainter painter(&background_);
    DrawBackground(painter);
    return background_;
}

void EvennessCurve::paintEvent(QPaintEvent* event)
{
    const CurveLayout& l = Layout();
    // In the painter's coordinates, half a pixel across.
    const QRectF painted = QRectF(event->rect()).translated(-0.5, -0.5);
    QPainter painter(this);
    // The first paint of a scale, as at start-up, draws the background
    // straight; the picture, which costs a fill and a copy of the whole
    // widget, waits for a paint that can use it.
    if (!backgroundDrawn_ && background_.isNull())
        DrawBackground(painter);
    else
        painter.drawPixmap(0, 0, Background());
    backgroundDrawn_ = true;
    if (runKey_ >= 0)
        painter.fillRect(MarkerRect(runKey_), kRunKeyMarker);
    if (hoverKey_ >= 0) {
        painter.setPen(kHoverKeyMarker);
        painter.drawLine(KeyX(hoverKey_), kTop, KeyX(hoverKey_), LevelY(l.Bottom));
    }

    for (const Text& text : TopRowTexts()) {
        painter.setPen(text.Colour);
        text.LaidOut.Draw(painter, text.Rect.topLeft());
    }

    // Smooth lines through the pixels' centres, as crisp as the grid where
    // they run straight.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(0.5, 0.5);
    painter.setBrush(kGraphBackground);
    for (const Plot& plot : l.Plots) {
        painter.setPen(QPen(plot.Colour, 1));
        for (const QPolygonF& run : plot.Runs)
            painter.drawPolyline(run);
        const QImage& picture = PointPicture(plot.Colour, devicePixelRatioF());
        const QPointF corner(kPointRadius + 1.5, kPointRadius + 1.5);
        for (const QPointF& point : plot.Points) {
            // A point wholly outside the area painted would change nothing.
            if (painted.intersects(QRectF(point - corner, picture.deviceIndependentSize())))
                painter.drawImage(point - corner, picture);
        }
    }
    if (hoverKey_ >= 0) {
        painter.setPen(QPen(kHoverPoint, 1));
        const int x = KeyX(hoverKey_);
        for (const Levels* levels : {&b_, &measured_, &a_}) {
            const double level = (*levels)[static_cast<size_t>(hoverKey_)];
            if (std::isfinite(level))
                painter.drawEllipse(QPointF(x, LevelY(level)), kPointRadius + 1, kPointRadius + 1);
        }
    }
}

}  // namespace zr7
