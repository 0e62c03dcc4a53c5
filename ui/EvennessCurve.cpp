#include "ui/EvennessCurve.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "graph/Colours.h"
#include "ui/QtText.h"
#include "ui/UiFonts.h"

namespace zr7 {

namespace {

// Room for the dB labels on the left and the octave names below.
constexpr int kLeft = 28;
constexpr int kRight = 6;
constexpr int kTop = 16;
constexpr int kBottom = 14;
constexpr int kKeysPerOctave = 12;

}  // namespace

EvennessCurve::EvennessCurve(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void EvennessCurve::SetCurves(const Levels& a, const QString& legendA, const Levels& b, const QString& legendB)
{
    a_ = a;
    b_ = b;
    legendA_ = legendA;
    legendB_ = legendB;
    FitScale();
    update();
}

// Scale lines every 1, 2, 5 or 10 dB, whichever gives at most eight over the
// range of both curves, at least 6 dB.
void EvennessCurve::FitScale()
{
    double low = INFINITY;
    double high = -INFINITY;
    for (const Levels* levels : {&a_, &b_}) {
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
    for (double step : {1.0, 2.0, 5.0, 10.0, 20.0}) {
        step_ = step;
        bottom_ = std::floor(low / step) * step;
        top_ = std::ceil(high / step) * step;
        if ((top_ - bottom_) / step <= 8)
            break;
    }
}

int EvennessCurve::KeyX(int key) const
{
    const int width = this->width() - kLeft - kRight;
    return kLeft + key * width / (kKeyCount - 1);
}

int EvennessCurve::LevelY(double db) const
{
    const int height = this->height() - kTop - kBottom;
    return kTop + static_cast<int>(std::lround((top_ - db) / (top_ - bottom_) * height));
}

void EvennessCurve::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kGraphBackground);
    painter.setFont(UiFont(9, false));
    const int gridBottom = LevelY(bottom_);

    for (int key = 0; key < kKeyCount; ++key) {
        const bool octave = key % kKeysPerOctave == 0;
        painter.setPen(octave ? kGraphMajorLine : kGraphMinorLine);
        painter.drawLine(KeyX(key), kTop, KeyX(key), gridBottom);
        if (octave) {
            painter.setPen(kGraphLabelText);
            painter.drawText(QRect(KeyX(key) - 12, gridBottom + 1, 24, kBottom - 1), Qt::AlignHCenter | Qt::AlignTop,
                             ToQt(KeyName(key)));
        }
    }
    for (double db = bottom_; db <= top_ + step_ / 2; db += step_) {
        painter.setPen(kGraphMajorLine);
        painter.drawLine(kLeft, LevelY(db), width() - kRight, LevelY(db));
        painter.setPen(kGraphLabelText);
        painter.drawText(QRect(0, LevelY(db) - 7, kLeft - 3, 14), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(db, 'f', 0));
    }
    painter.drawText(QRect(kLeft, 0, 60, kTop), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("dB(A)"));

    // B first, so that A, the set heard, lies on top where they meet.
    const auto drawCurve = [&](const Levels& levels, const QColor& colour) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(colour, 1));
        for (int key = 1; key < kKeyCount; ++key) {
            const double from = levels[static_cast<size_t>(key - 1)];
            const double to = levels[static_cast<size_t>(key)];
            if (std::isfinite(from) && std::isfinite(to))
                painter.drawLine(KeyX(key - 1), LevelY(from), KeyX(key), LevelY(to));
        }
        painter.setBrush(kGraphBackground);
        for (int key = 0; key < kKeyCount; ++key) {
            const double level = levels[static_cast<size_t>(key)];
            if (std::isfinite(level))
                painter.drawEllipse(QPoint(KeyX(key), LevelY(level)), 2, 2);
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
    };
    drawCurve(b_, kGraphReferenceColour);
    drawCurve(a_, kGraphSetColour);

    const QFontMetrics metrics(painter.font());
    int x = width() - kRight;
    for (const auto& [legend, colour] : {std::pair{legendB_, kGraphReferenceColour}, std::pair{legendA_, kGraphSetColour}}) {
        x -= metrics.horizontalAdvance(legend);
        painter.setPen(colour);
        painter.drawText(QRect(x, 0, metrics.horizontalAdvance(legend), kTop), Qt::AlignVCenter, legend);
        x -= 10;
    }
}

}  // namespace zr7
