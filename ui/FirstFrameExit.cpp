#include "ui/FirstFrameExit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace zr7 {

namespace {

// Watches the paint events of the window and its children. The exit waits
// for a zero timer, so that the frame whose first widget is being painted is
// painted and flushed whole first.
class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget& window, std::function<bool()> showsData)
        : QObject(&window), window_(window), showsData_(std::move(showsData))
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !exiting_) {
            const auto* widget = qobject_cast<const QWidget*>(watched);
            if (widget && widget->window() == &window_ && showsData_()) {
                exiting_ = true;
                QTimer::singleShot(0, [] {
                    std::fflush(nullptr);
                    std::_Exit(EXIT_SUCCESS);
                });
            }
        }
        return false;
    }

private:
    QWidget& window_;
    std::function<bool()> showsData_;
    bool exiting_ = false;
};

}  // namespace

void ExitAfterFirstFrameIfAsked(QWidget& window, std::function<bool()> showsData)
{
    if (qEnvironmentVariableIsEmpty("ZR7_EXIT_AFTER_FIRST_FRAME"))
        return;
    auto* watch = new FirstFrameWatch(window, std::move(showsData));
    QCoreApplication::instance()->installEventFilter(watch);
}

}  // namespace zr7
