#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>

class QWidget;

namespace zr7 {

// Ends what the user holds when an error box is about to open. The box's
// modal loop takes the release of the mouse button and of the keys, so a
// control that steps while it is held would go on stepping, each step
// failing again, into one box after another. After EndPresses:
// - a slider or spin box pressed with the mouse (arrow, track, thumb) has
//   had its release and stops;
// - the keys held repeat no more: their repeats go nowhere until they are
//   let go (their release itself goes where it would).
// Watches the whole application from its construction on.
class HeldInput : public QObject {
public:
    explicit HeldInput(QObject* parent = nullptr);

    void EndPresses();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The control that repeats while a mouse button is held on it.
    QPointer<QWidget> pressed_;
    QPoint pressedAt_;
    Qt::MouseButton pressedButton_ = Qt::NoButton;
    // Keys down now, and those whose repeats go nowhere.
    QSet<int> held_;
    QSet<int> ended_;
};

}  // namespace zr7
