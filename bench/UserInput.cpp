#include "UserInput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#ifdef ZR7_BENCH_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Names of X that Qt uses for its own.
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef None
#endif

namespace zr7::bench {

namespace {

const char* awaited = "";

[[noreturn]] void LostEvent(int)
{
    const char* text = "no event came: ";
    (void)!::write(2, text, std::strlen(text));
    (void)!::write(2, awaited, std::strlen(awaited));
    (void)!::write(2, "\n", 1);
    std::_Exit(EXIT_FAILURE);
}

}  // namespace

void WaitFor(const std::function<bool()>& done, const char* what)
{
    // The loop sleeps until an event comes; one that is lost would leave it
    // asleep for ever, and the figures wrong: an alarm ends the program.
    awaited = what;
    std::signal(SIGALRM, LostEvent);
    ::alarm(10);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ::alarm(0);
}

namespace {

// Counts the events of one kind that reach one object.
class Arrivals : public QObject {
public:
    Arrivals(QObject& target, QEvent::Type type) : target_(target), type_(type) { qApp->installEventFilter(this); }
    ~Arrivals() override { qApp->removeEventFilter(this); }

    // Processes events until one has arrived.
    void Wait(const char* what)
    {
        WaitFor([this] { return count_ > 0; }, what);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A press soon after a release near it comes as a double click.
        const QEvent::Type type = event->type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : event->type();
        if (watched == &target_ && type == type_)
            ++count_;
        return false;
    }

private:
    QObject& target_;
    QEvent::Type type_;
    int count_ = 0;
};

void SendMouse(QWidget& widget, QEvent::Type type, QPoint pos, Qt::MouseButtons held)
{
    const QPointF local(pos);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, widget.mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void SendKey(QWidget& target, int key)
{
    const QString text = key >= Qt::Key_0 && key <= Qt::Key_9 ? QString(QChar(key)) : QString();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&target, &release);
}

#ifdef ZR7_BENCH_XTEST
Display* Connection(void* display)
{
    return static_cast<Display*>(display);
}

KeySym KeySymOf(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_0 + static_cast<KeySym>(key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Backspace:
        return XK_BackSpace;
    case Qt::Key_F2:
        return XK_F2;
    case Qt::Key_End:
        return XK_End;
    default:
        std::fprintf(stderr, "no key symbol for Qt key %#x\n", key);
        std::abort();
    }
}
#endif

}  // namespace

// Where the pointer is, as Qt last saw it: the same for every window of the
// process. Qt drops a move to the place it saw last.
QPoint UserInput::pointer_{-1, -1};

UserInput::UserInput()
{
#ifdef ZR7_BENCH_XTEST
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    Display* display = XOpenDisplay(nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "the X server does not take XTest input\n");
        std::abort();
    }
    display_ = display;
#endif
}

UserInput::~UserInput()
{
#ifdef ZR7_BENCH_XTEST
    if (display_)
        XCloseDisplay(Connection(display_));
#endif
}

void UserInput::WaitUntilActive(QWidget& window)
{
    window.activateWindow();
    WaitFor([&] { return window.isActiveWindow(); }, "the keyboard focus for the window");
    // The pointer comes into the window at its bottom right corner, where
    // the benchmarks do nothing; from here on every move reaches the window.
    QPoint corner(window.width() - 1, window.height() - 1);
    if (window.mapToGlobal(corner) == pointer_)
        corner -= QPoint(1, 1);
    if (display_)
        ButtonOrMove(*window.windowHandle(), window.mapToGlobal(corner), QEvent::MouseMove);
    pointer_ = window.mapToGlobal(corner);
}

void UserInput::Key(QWidget& target, int key)
{
    if (!display_) {
        SendKey(target, key);
        return;
    }
#ifdef ZR7_BENCH_XTEST
    Display* display = Connection(display_);
    const KeyCode code = XKeysymToKeycode(display, KeySymOf(key));
    // The press reaches the target; the release may reach another widget
    // (F2 opens an editor), but always the window first.
    Arrivals pressed(target, QEvent::KeyPress);
    Arrivals released(*target.window()->windowHandle(), QEvent::KeyRelease);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
    XFlush(display);
    pressed.Wait("a key press");
    released.Wait("a key release");
#endif
}

void UserInput::Move(QWidget& widget, QPoint pos)
{
    // A pointer that does not move makes no event.
    const QPoint global = widget.mapToGlobal(pos);
    if (global == pointer_)
        return;
    pointer_ = global;
    if (display_)
        ButtonOrMove(widget, global, QEvent::MouseMove);
    else
        SendMouse(widget, QEvent::MouseMove, pos, held_ ? Qt::LeftButton : Qt::NoButton);
}

void UserInput::Press(QWidget& widget, QPoint pos)
{
    Move(widget, pos);
    held_ = true;
    if (display_)
        ButtonOrMove(widget, pointer_, QEvent::MouseButtonPress);
    else
        SendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton);
}

void UserInput::Release(QWidget& widget, QPoint pos)
{
    Move(widget, pos);
    held_ = false;
    if (display_)
        ButtonOrMove(widget, pointer_, QEvent::MouseButtonRelease);
    else
        SendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::NoButton);
}

void UserInput::ButtonOrMove(QObject& receiver, QPoint global, QEvent::Type type)
{
#ifdef ZR7_BENCH_XTEST
    Display* display = Connection(display_);
    Arrivals arrived(receiver, type);
    if (type == QEvent::MouseMove)
        XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
    else
        XTestFakeButtonEvent(display, 1, type == QEvent::MouseButtonPress ? True : False, CurrentTime);
    XFlush(display);
    arrived.Wait(type == QEvent::MouseMove ? "a pointer move" : type == QEvent::MouseButtonPress ? "a button press" : "a button release");
#else
    (void)receiver;
    (void)global;
    (void)type;
#endif
}

}  // namespace zr7::bench
