#include "ui/HeldInput.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zr7 {

namespace {

// A control that goes on stepping by itself while a mouse button is held on
// it: a scroll bar's or slider's arrow or track, a spin box's arrows.
bool RepeatsWhileHeld(const QObject* object)
{
    return qobject_cast<const QAbstractSlider*>(object) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(object) != nullptr;
}

}  // namespace

HeldInput::HeldInput(QObject* parent) : QObject(parent)
{
    qApp->installEventFilter(this);
}

void HeldInput::EndPresses()
{
    ended_.unite(held_);
    if (QPointer<QWidget> widget = pressed_) {
        pressed_ = nullptr;
        QMouseEvent release(QEvent::MouseButtonRelease, pressedAt_, widget->mapToGlobal(pressedAt_), pressedButton_,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    }
}

bool HeldInput::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        // A first button going down starts a press; a press whose release
        // went elsewhere ends with it.
        if (mouse->buttons() == mouse->button()) {
            pressed_ = RepeatsWhileHeld(watched) ? static_cast<QWidget*>(watched) : nullptr;
            pressedAt_ = mouse->position().toPoint();
            pressedButton_ = mouse->button();
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<const QMouseEvent*>(event)->buttons() == Qt::NoButton)
            pressed_ = nullptr;
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->isAutoRepeat())
            return ended_.contains(key->key());
        if (event->type() == QEvent::KeyPress)
            held_.insert(key->key());
        else
            held_.remove(key->key());
        ended_.remove(key->key());
        break;
    }
    case QEvent::ApplicationDeactivate:
        // Keys let go in another program send no release here.
        held_.clear();
        ended_.clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zr7
