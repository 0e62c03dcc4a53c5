// ZR7 Tapering Designer: program entry.
#include <QApplication>
#include <QDir>

#include <iostream>

#include "app/WindowStart.h"
#include "calc/Random.h"
#include "ui/DesignerProgram.h"
#include "ui/MainWindow.h"

namespace {

// The home folder, and the samples installed beside this program, found from
// wherever it lies, so that an unpacked package finds its own.
zr7::MenuPlaces MenuPlacesOfThisProgram()
{
    return {QDir::homePath().toStdString(),
            (QCoreApplication::applicationDirPath() + QStringLiteral("/" ZR7_SAMPLES_FROM_BINDIR)).toStdString()};
}

}  // namespace

int main(int argc, char** argv)
{
    zr7::InitRandomSeed();
    QApplication application(argc, argv);
    const zr7::WindowStart start = zr7::PrepareWindowStart(argc, argv, MenuPlacesOfThisProgram(), std::cout, std::cerr);
    if (start.ExitCode)
        return *start.ExitCode;
    zr7::DesignerRunHooks hooks;
    if (!start.Note.empty())
        hooks.WindowMade = [&start](zr7::MainWindow& window) { window.ShowNote(QString::fromStdString(start.Note)); };
    return zr7::RunDesignerWindow(hooks);
}
