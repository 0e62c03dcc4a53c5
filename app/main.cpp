// ZR7 Tapering Designer: program entry.
#include <QApplication>
#include <QDir>

#include <iostream>

#include "app/WindowStart.h"
#include "calc/Random.h"
#include "core/ErrorBox.h"
#include "ui/DesignerProgram.h"
#include "ui/ErrorBoxDialog.h"
#include "ui/MainWindow.h"
#include "ui/WindowIcon.h"

namespace {

// The home folder, and the samples installed beside this program, found from
// wherever it lies, so that an unpacked package finds its own.
zr7::MenuPlaces MenuPlacesOfThisProgram()
{
    return {QDir::homePath().toStdString(),
            (QCoreApplication::applicationDirPath() + QStringLiteral("/" ZR7_SAMPLES_FROM_BINDIR)).toStdString()};
}

// The window belongs to the menu entry: the desktop learns the entry's name
// from the application ID (on Wayland the window's app ID) and shows the
// entry's icon from the icon theme. The window's own icon, for the window
// managers that show that one, is the built-in copy of the pictures the
// package installs into the theme: a search of the icon themes at start
// costs an X11 start-up a fifth of its CPU time. It has the sizes of title
// bars and task bars, up to 64 pixels: the 128 and 256 pixel ones, nine
// tenths of the pixels, cost a start-up a tenth of its CPU time, since on
// X11 every size is sent to the server at start. Larger views take the
// entry's icon from the theme.
void ShowAsTheMenuEntry()
{
    QGuiApplication::setDesktopFileName(QStringLiteral(ZR7_APPLICATION_ID));
    QApplication::setWindowIcon(zr7::WindowIcon());
}

// A start from the desktop has no terminal: a folder that cannot be had is
// shown in the error box, and the designer goes no further.
bool EnterMenuFolderOrSayWhy(const zr7::WindowStart& start)
{
    const zr7::MenuStart menu = zr7::EnterMenuFolder(MenuPlacesOfThisProgram(), start.Folder);
    if (!menu.Problem.empty()) {
        std::cerr << "zr7-tapering-designer: " << menu.Problem << "\n";
        zr7::ShowErrorBoxDialog(nullptr, zr7::kApplicationTitle, zr7::ErrorBoxText(menu.Problem));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // The command line first: the help, the version and a folder that cannot
    // be entered need no display.
    const zr7::WindowStart start = zr7::ReadWindowStart(argc, argv, std::cout, std::cerr);
    if (start.ExitCode)
        return *start.ExitCode;

    zr7::InitRandomSeed();
    QApplication application(argc, argv);
    ShowAsTheMenuEntry();
    zr7::DesignerRunHooks hooks;
    if (start.Menu && !EnterMenuFolderOrSayWhy(start))
        return zr7::kWindowExitNoStart;
    // The status bar names the working folder until the pointer first rests
    // on a control, wherever the designer was started from.
    const std::string note = zr7::WorkingFolderNote();
    hooks.WindowMade = [&note](zr7::MainWindow& window) { window.ShowNote(QString::fromStdString(note)); };
    return zr7::RunDesignerWindow(hooks);
}
