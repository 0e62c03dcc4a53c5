#include "ui/DetectableAutoRepeat.h"

#include <QGuiApplication>

#include <dlfcn.h>

namespace zr7 {

void AskForDetectableAutoRepeat()
{
    static bool asked = false;
    if (asked)
        return;
    asked = true;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display())
        return;
    // Xlib is there whenever Qt runs on X: its xcb platform loads it. Taken
    // from the process rather than linked, so that no other platform loads it.
    using SetDetectableAutoRepeat = int (*)(void* display, int detectable, int* supported);
    const auto set = reinterpret_cast<SetDetectableAutoRepeat>(dlsym(RTLD_DEFAULT, "XkbSetDetectableAutoRepeat"));
    if (!set)
        return;
    int supported = 0;
    set(x11->display(), 1, &supported);
}

}  // namespace zr7
