#pragma once

// The user's keyboard and mouse for the window benchmarks. On the xcb
// platform every key and pointer event goes to the X server (XTest, over a
// connection of its own, as xdotool sends them) and comes back through the
// whole input path of Qt: the socket, the event reader thread, the keyboard
// translation, the window system queue. On any other platform the events are
// sent straight to the widget. Each call returns once the widget has received
// its event.

#include <functional>

#include <QEvent>
#include <QPoint>
#include <QString>

class QObject;
class QWidget;

namespace zr7::bench {

// Processes events, sleeping while none comes, until done says yes; ends the
// program when nothing comes for 10 seconds.
void WaitFor(const std::function<bool()>& done, const char* what);

class UserInput {
public:
    UserInput();
    ~UserInput();
    UserInput(const UserInput&) = delete;
    UserInput& operator=(const UserInput&) = delete;

    // Whether the events go through the X server.
    bool ThroughServer() const { return display_ != nullptr; }

    // Waits until the window is shown on the screen and has the keyboard
    // focus, which the keys need; the pointer is outside it.
    void WaitUntilActive(QWidget& window);

    // A key pressed and released with the keyboard focus on target (one of
    // Qt::Key_0 to Key_9, Key_Backspace, Key_F2, Key_End).
    void Key(QWidget& target, int key);

    // The pointer moves to a point of the widget (nothing when it is there
    // already); with the left button held after Press, the event still goes
    // to the widget that took the press.
    void Move(QWidget& widget, QPoint pos);
    // The left button goes down, or up, over a point of the widget.
    void Press(QWidget& widget, QPoint pos);
    void Release(QWidget& widget, QPoint pos);
    void Click(QWidget& widget, QPoint pos)
    {
        Press(widget, pos);
        Release(widget, pos);
    }

private:
    // Through the server: the pointer moved to a point of the screen, or the
    // left button pressed or released where it is; returns once the event
    // has reached the receiver.
    void ButtonOrMove(QObject& receiver, QPoint global, QEvent::Type type);

    void* display_ = nullptr;  // the X connection (Display*), when through the server
    bool held_ = false;
    static QPoint pointer_;
};

}  // namespace zr7::bench
