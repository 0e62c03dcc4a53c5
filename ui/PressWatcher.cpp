/*
 * Watches a widget through an event filter that calls back on each press and once no button is
 * down, and lets the events go on to the widget.
 */
#include "ui/PressWatcher.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

namespace zr7 {

namespace {

class PressWatcher : public QObject {
public:
    PressWatcher(QWidget& widget, std::function<void()> pressed, std::function<void()> released)
        : QObject(&widget), pressed_(std::move(pressed)), released_(std::move(released))
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (pressed_)
                pressed_();
            break;
        case QEvent::MouseButtonRelease:
            // buttons() holds what is still down after this release: with left and right held,
            // letting go of left reports nothing, letting go of right does.
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton && released_)
                released_();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> pressed_;
    std::function<void()> released_;
};

}  // namespace

void WatchPresses(QWidget& widget, std::function<void()> pressed, std::function<void()> released)
{
    // The widget is the filter's QObject parent and deletes it, so no pointer is kept.
    new PressWatcher(widget, std::move(pressed), std::move(released));
}

}  // namespace zr7
