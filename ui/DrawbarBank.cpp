/*
 * Shows the nine drawbars and turns mouse, wheel and key input into positions. Layout() works out
 * the geometry once per widget size, and painting, hit testing and tooltips take it from there, so
 * a press lands on the bar and position that are drawn. Input that moves a bar goes through
 * UserSets, which clamps, stores, repaints and emits drawbarChanged; SetPositions stores and
 * repaints without the signal. Both keep positions_ within 0 to kLastPosition, which painting
 * relies on because a position is also the index into digits_.
 */
#include "ui/DrawbarBank.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

#include "graph/Colours.h"
#include "sound/Registration.h"
#include "ui/QtText.h"
#include "ui/SmallPrint.h"

namespace zr7 {

namespace {


// The scale's numbers on the left, and the margins round the bars.
constexpr int kScaleWidth = 14;
constexpr int kRightMargin = 2;
constexpr int kTopMargin = 3;
// Qt gives wheel turns in eighths of a degree, and a usual notch is 15 degrees: 15 * 8 = 120.
constexpr int kWheelStep = 120;

const QColor& DigitColour(const QColor& handle)
{
    // qGray gives a brightness from 0 to 255 that weighs green most, so the digit's colour follows
    // how light the handle looks.
    return qGray(handle.rgb()) > 110 ? kDrawbarDigitOnLight : kDrawbarDigitOnDark;
}

// The footages as the bank writes them: the whole feet, and where there is
// one the fraction, its digits drawn small on either side of a slash
// ("5⅓'"), in the small print's face, which has neither fraction nor prime
// glyphs.
struct FootageParts {
    const char* Whole;
    const char* Numerator;
    const char* Denominator;
};
// Indexed by drawbar, so the order must be that of positions_ and of DrawbarColour.
constexpr FootageParts kFootageParts[kManualDrawbarCount] = {
    {"16", "", ""}, {"5", "1", "3"}, {"8", "", ""}, {"4", "", ""}, {"2", "2", "3"},
    {"2", "", ""},  {"1", "3", "5"}, {"1", "1", "3"}, {"1", "", ""},
};
// A fraction's digits at three quarters of the face's size, the numerator
// raised by half the face's ascent; the slash reaches a pixel back under it.
constexpr qreal kFractionScale = 0.75;
constexpr qreal kNumeratorRaise = 0.45;
constexpr int kSlashOverlap = 1;

qreal WidthOf(const SmallPrint& text)
{
    return text.Size().width();
}

}  // namespace

DrawbarBank::DrawbarBank(QWidget* parent) : QWidget(parent)
{
    // Clicks leave the keyboard focus where it is; Tab reaches the bank.
    setFocusPolicy(Qt::TabFocus);
    // Qt then leaves out clearing the background, so paintEvent has to fill the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int position = 0; position <= kLastPosition; ++position)
        digits_[static_cast<size_t>(position)] = SmallPrint(QString::number(position));
    for (int drawbar = 0; drawbar < kManualDrawbarCount; ++drawbar) {
        const FootageParts& parts = kFootageParts[drawbar];
        footages_[static_cast<size_t>(drawbar)] = {SmallPrint(ToQt(parts.Whole)),
                                                   SmallPrint(ToQt(parts.Numerator), false, kFractionScale),
                                                   SmallPrint(ToQt(parts.Denominator), false, kFractionScale)};
    }
    slash_ = SmallPrint(QStringLiteral("/"));
    prime_ = SmallPrint(QStringLiteral("'"));
    setAccessibleName(QStringLiteral("Drawbars"));
    // Needed here because a first SetPositions with all bars at 0 finds nothing changed and
    // returns before it describes anything.
    Describe();
}

void DrawbarBank::SetPositions(const DrawbarPositions& positions)
{
    DrawbarPositions clamped;
    for (size_t drawbar = 0; drawbar < positions.size(); ++drawbar)
        clamped[drawbar] = std::clamp(positions[drawbar], 0, kLastPosition);
    // Compared after clamping: a 9 for a bar already at 8 is no change and costs no repaint.
    if (clamped == positions_)
        return;
    positions_ = clamped;
    Describe();
    update();
}

void DrawbarBank::SetLawText(const QString& text)
{
    if (text == law_.Text())
        return;
    law_ = SmallPrint(text);
    update();
}

void DrawbarBank::Describe()
{
    QString description = QStringLiteral("16′ to 1′, 0 in to 8 all out:");
    for (int position : positions_)
        description += QLatin1Char(' ') + QString::number(position);
    setAccessibleDescription(description);
}

// ---- Geometry --------------------------------------------------------------------

const DrawbarBank::BankLayout& DrawbarBank::Layout() const
{
    // A default QSize is invalid and equals no real widget size, so the first call always works
    // the layout out.
    if (layout_.Size == size())
        return layout_;
    BankLayout& l = layout_;
    l.Size = size();
    const int line = SmallPrint::LineHeight();
    l.Top = kTopMargin;
    l.HandleHeight = line;
    // Below the bars all out: the footages and the law, a line each.
    l.Step = std::max(1, (height() - l.Top - l.HandleHeight - 2 * line - 3) / kLastPosition);
    // Just below the handle of a bar all out. With a line height of 9 and a widget height of 140,
    // Step is (140 - 3 - 9 - 18 - 3) / 8 = 13, NamesTop 3 + 104 + 9 + 2 = 118 and LawTop 127.
    l.NamesTop = l.Top + kLastPosition * l.Step + l.HandleHeight + 2;
    l.LawTop = l.NamesTop + line;
    // A width of 230 gives (230 - 14 - 2) / 9 = 23 per bar, a handle of 17 and a shaft of 9; the 7
    // pixels left over stay empty on the right. The lower bounds here and for Step keep sizes
    // positive in a tiny widget, and Step is also a divisor in PositionAt.
    l.Pitch = std::max(3, (width() - kScaleWidth - kRightMargin) / kManualDrawbarCount);
    l.HandleWidth = std::max(3, l.Pitch - 6);
    l.ShaftWidth = std::max(2, l.Pitch * 2 / 5);
    return l;
}

QRect DrawbarBank::BarColumn(int drawbar) const
{
    const BankLayout& l = Layout();
    // The columns adjoin without gaps or overlap and end above the footages, so a point belongs to
    // one bar at most and a press on a footage reaches none.
    return QRect(kScaleWidth + drawbar * l.Pitch, 0, l.Pitch, l.NamesTop);
}

QPoint DrawbarBank::HandleCentre(int drawbar, int position) const
{
    const BankLayout& l = Layout();
    return QPoint(BarColumn(drawbar).center().x(), l.Top + position * l.Step + l.HandleHeight / 2);
}

int DrawbarBank::DrawbarAt(const QPoint& point) const
{
    for (int drawbar = 0; drawbar < kManualDrawbarCount; ++drawbar) {
        if (BarColumn(drawbar).contains(point))
            return drawbar;
    }
    return -1;
}

int DrawbarBank::PositionAt(int y) const
{
    const BankLayout& l = Layout();
    const int fromZero = y - (l.Top + l.HandleHeight / 2);
    // Rounds to the nearest handle centre. Integer division cuts towards zero, so half a step is
    // added away from zero first. With Step 13 and position 0 centred at y = 7, y = 40 gives (33 +
    // 6) / 13 = 3, while y = 39 gives 38 / 13 = 2. The clamp lets a drag run past either end.
    const int position = (fromZero + (fromZero >= 0 ? l.Step / 2 : -l.Step / 2)) / l.Step;
    return std::clamp(position, 0, kLastPosition);
}

// ---- Drawing ---------------------------------------------------------------------

void DrawbarBank::paintEvent(QPaintEvent*)
{
    const BankLayout& l = Layout();
    QPainter painter(this);
    painter.fillRect(rect(), kDrawbarSlot);

    // The scale: each position's number beside its handle's place.
    painter.setPen(kGraphLabelText);
    for (int position = 0; position <= kLastPosition; ++position) {
        const SmallPrint& digit = digits_[static_cast<size_t>(position)];
        const QSizeF size = digit.Size();
        digit.Draw(painter, QPointF(kScaleWidth - 3 - size.width(), HandleCentre(0, position).y() - size.height() / 2));
    }

    for (int drawbar = 0; drawbar < kManualDrawbarCount; ++drawbar) {
        const int position = positions_[static_cast<size_t>(drawbar)];
        const int middle = BarColumn(drawbar).center().x();
        const QColor& colour = DrawbarColour(drawbar);
        const int handleTop = l.Top + position * l.Step;
        // The slot the bar runs in, the bar pulled out of it, its handle.
        painter.fillRect(QRect(middle - l.ShaftWidth / 2, l.Top, l.ShaftWidth, l.NamesTop - 2 - l.Top), kGraphMinorLine);
        // The bar is position * Step high, so at 0 nothing of it shows but the handle. Slot, bar
        // and handle are painted in this order because each covers part of the one before.
        painter.fillRect(QRect(middle - l.ShaftWidth / 2, l.Top, l.ShaftWidth, handleTop - l.Top), colour);
        const QRect handle(middle - l.HandleWidth / 2, handleTop, l.HandleWidth, l.HandleHeight);
        painter.fillRect(handle, colour);
        painter.setPen(kDrawbarHandleEdge);
        // drawRect with a one-pixel pen reaches a pixel beyond the rectangle's width and height;
        // taking one off keeps the edge on the handle. The focus frame below does the same.
        painter.drawRect(handle.adjusted(0, 0, -1, -1));
        const SmallPrint& digit = digits_[static_cast<size_t>(position)];
        const QSizeF size = digit.Size();
        painter.setPen(DigitColour(colour));
        digit.Draw(painter, QPointF(handle.left() + (handle.width() - size.width()) / 2,
                                    handle.top() + (handle.height() - size.height()) / 2));

        painter.setPen(kGraphLabelText);
        DrawFootage(painter, footages_[static_cast<size_t>(drawbar)], middle, l.NamesTop);
    }
    law_.Draw(painter, QPointF(2, l.LawTop));

    if (hasFocus()) {
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawRect(BarColumn(chosen_).adjusted(0, 0, -1, -1));
    }
}

// The footage centred on a bar's middle: the whole feet, the fraction's
// numerator small and raised, the slash, the denominator small on the
// baseline, and the prime.
void DrawbarBank::DrawFootage(QPainter& painter, const Footage& footage, int middle, int top) const
{
    const qreal ascent = SmallPrint::Ascent();
    const bool fraction = !footage.Numerator.Text().isEmpty();
    const qreal numeratorWidth = WidthOf(footage.Numerator);
    const qreal slashWidth = fraction ? WidthOf(slash_) - kSlashOverlap : 0;
    const qreal width =
        WidthOf(footage.Whole) + numeratorWidth + slashWidth + WidthOf(footage.Denominator) + WidthOf(prime_);
    // Starts on a whole pixel, as an odd width would otherwise put the text half a pixel off.
    qreal x = std::round(middle - width / 2);
    footage.Whole.Draw(painter, QPointF(x, top));
    x += WidthOf(footage.Whole);
    if (fraction) {
        const qreal smallAscent = ascent * kFractionScale;
        // With an ascent of 10 the small digits' ascent is 7.5: the numerator starts at 5.5 - 7.5
        // = 2 above top, the denominator 2.5 below it, which puts its baseline on that of the
        // whole feet.
        footage.Numerator.Draw(painter, QPointF(x, top + ascent * (1 - kNumeratorRaise) - smallAscent));
        footage.Denominator.Draw(painter, QPointF(x + numeratorWidth + slashWidth, top + ascent - smallAscent));
        // Steps back by the overlap already taken off slashWidth, so the slash ends where the
        // denominator starts and the prime ends at the measured width.
        x += numeratorWidth - kSlashOverlap;
        slash_.Draw(painter, QPointF(x, top));
        x += WidthOf(slash_) + WidthOf(footage.Denominator);
    }
    prime_.Draw(painter, QPointF(x, top));
}

// ---- The user --------------------------------------------------------------------

void DrawbarBank::UserSets(int drawbar, int position)
{
    // The wheel and the arrow keys pass positions beyond the ends and rely on this clamp.
    position = std::clamp(position, 0, kLastPosition);
    int& now = positions_[static_cast<size_t>(drawbar)];
    // Comes before the check for an unchanged position, so that touching a bar without moving it
    // still makes it the one the keys move.
    if (drawbar != chosen_) {
        chosen_ = drawbar;
        update();
    }
    if (position == now)
        return;
    now = position;
    Describe();
    update();
    // Emitted last, when the state is complete: a slot reads the new value from Positions(), and
    // one that hands the same positions back to SetPositions changes nothing.
    emit drawbarChanged(drawbar, position);
}

void DrawbarBank::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    // The bar is fixed at the press and the moves use only the height, so a drag that strays
    // sideways keeps moving the same bar. A press beside the bars stores -1, and the moves after
    // it do nothing.
    dragged_ = DrawbarAt(point);
    if (dragged_ >= 0)
        UserSets(dragged_, PositionAt(point.y()));
}

void DrawbarBank::mouseMoveEvent(QMouseEvent* event)
{
    // The button is checked too, so a bar left in dragged_ without its release does not follow a
    // bare pointer.
    if (dragged_ >= 0 && (event->buttons() & Qt::LeftButton) != 0)
        UserSets(dragged_, PositionAt(event->position().toPoint().y()));
}

void DrawbarBank::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        dragged_ = -1;
}

void DrawbarBank::wheelEvent(QWheelEvent* event)
{
    const int drawbar = DrawbarAt(event->position().toPoint());
    if (drawbar < 0) {
        // Leaves the turn to the parent, which may scroll with it.
        event->ignore();
        return;
    }
    // A fine-grained wheel moves a step once its turns add up to a notch.
    wheelAngle_ += event->angleDelta().y();
    // Division cuts towards zero in both directions and the remainder is kept: three turns of 50
    // make 150, which is one step with 30 left over. The remainder belongs to the bank, not to a
    // bar.
    const int steps = wheelAngle_ / kWheelStep;
    wheelAngle_ -= steps * kWheelStep;
    if (steps != 0)
        UserSets(drawbar, positions_[static_cast<size_t>(drawbar)] - steps);
    event->accept();
}

void DrawbarBank::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Keys of the number pad carry KeypadModifier, so it is masked out and they work like the
    // others; with any other modifier the key goes to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int position = positions_[static_cast<size_t>(chosen_)];
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        // Stops at the first and last bar instead of wrapping round.
        chosen_ = std::clamp(chosen_ + (key == Qt::Key_Left ? -1 : 1), 0, kManualDrawbarCount - 1);
        update();
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        UserSets(chosen_, position + (key == Qt::Key_Up ? -1 : 1));
    } else if (key >= Qt::Key_0 && key <= Qt::Key_0 + kLastPosition) {
        UserSets(chosen_, key - Qt::Key_0);
    } else {
        QWidget::keyPressEvent(event);
    }
}

bool DrawbarBank::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int drawbar = DrawbarAt(help->pos());
        if (drawbar < 0) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // Qt hides the tip once the pointer leaves the given rectangle, so the neighbouring bar
        // gets a tip of its own.
        QToolTip::showText(help->globalPos(), ToolTip(drawbar), this, BarColumn(drawbar));
        return true;
    }
    return QWidget::event(event);
}

QString DrawbarBank::ToolTip(int drawbar) const
{
    return QStringLiteral("Drawbar %1: %2").arg(ToQt(DrawbarName(drawbar))).arg(positions_[static_cast<size_t>(drawbar)]);
}

}  // namespace zr7
