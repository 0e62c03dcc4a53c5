// ZR7 Tapering Designer: program entry.
#include <QApplication>
#include <QDir>

#include <iostream>

#include "app/WindowStart.h"
#include "calc/NumberText.h"
#include "calc/Random.h"
#include "core/ErrorBox.h"
#include "ui/MainWindow.h"
#include "ui/Tapering.h"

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
    QApplication::setApplicationName(QString::fromUtf8(zr7::kApplicationTitle));
    zr7::ReadDecimalSeparatorFromLocale();

    zr7::TForm5 form;
    zr7::MainWindow window(form);
    if (!start.Note.empty())
        window.ShowNote(QString::fromStdString(start.Note));
    form.FormCreate();
    const int result = QApplication::exec();
    form.FormDestroy();
    return result;
}
