/*
 * Paints a round light that a one-shot timer puts out: a flash and the timeout both go through one
 * setter, which repaints only when the state changes.
 */
#include "ui/LevelLight.h"

#include <QPainter>
#include <algorithm>

#include "graph/Colours.h"

namespace zr7 {

LevelLight::LevelLight(QWidget* parent) : QWidget(parent)
{
    darken_.setSingleShot(true);
    darken_.setTimerType(Qt::PreciseTimer);
    darken_.setInterval(kLitMilliseconds);
    connect(&darken_, &QTimer::timeout, this, [this] { SetLit(false); });
}

void LevelLight::Flash()
{
    // Starting a running timer begins its interval again, so the light goes dark only after the
    // last flash.
    darken_.start();
    SetLit(true);
}

void LevelLight::SetLit(bool lit)
{
    if (lit == lit_)
        return;
    lit_ = lit;
    update();
}

void LevelLight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int side = std::min(width(), height()) - 1;
    // A 12 by 12 widget gives side 11 at 0.5; the inset below leaves the rim's half pixel inside.
    const QRectF light((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(QPen(kClipLightRim, 1));
    painter.setBrush(lit_ ? kClipLightLit : kClipLightDark);
    painter.drawEllipse(light.adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace zr7
