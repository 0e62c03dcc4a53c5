#include "app/ToolkitOptions.h"

#include <array>
#include <string_view>

namespace zr7 {

namespace {

// Qt 6's options that take the next argument as their value: those of
// QGuiApplication, QApplication and the X11 platform.
constexpr std::array<std::string_view, 16> kWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "geometry",
    "qwindowtitle", "title", "qwindowicon", "icon", "style", "stylesheet", "session", "display", "name", "visual"};

// Qt 6's switches.
constexpr std::array<std::string_view, 6> kSwitches = {"reverse", "widgetcount", "testability",
                                                       "nograb", "dograb", "sync"};

// Qt 6's options written with their value after "=".
constexpr std::array<std::string_view, 3> kWithJoinedValue = {"style", "stylesheet", "qmljsdebugger"};

template <size_t N>
bool Holds(const std::array<std::string_view, N>& names, std::string_view name)
{
    for (std::string_view known : names)
        if (name == known)
            return true;
    return false;
}

}  // namespace

int ToolkitOptionLength(const std::string& argument)
{
    std::string_view name = argument;
    if (name.substr(0, 2) == "--")
        name.remove_prefix(2);
    else if (name.substr(0, 1) == "-")
        name.remove_prefix(1);
    else
        return 0;
    const size_t equals = name.find('=');
    if (equals != std::string_view::npos)
        return Holds(kWithJoinedValue, name.substr(0, equals)) ? 1 : 0;
    if (Holds(kWithValue, name))
        return 2;
    return Holds(kSwitches, name) ? 1 : 0;
}

}  // namespace zr7
