// ZR7 Tapering Designer: program entry.
#include <QApplication>

#include <iostream>

#include "app/WindowStart.h"
#include "calc/NumberText.h"
#include "calc/Random.h"
#include "core/ErrorBox.h"
#include "ui/MainWindow.h"
#include "ui/Tapering.h"

int main(int argc, char** argv)
{
    zr7::InitRandomSeed();
    QApplication application(argc, argv);
    if (const auto exitCode = zr7::PrepareWindowStart(argc, argv, std::cout, std::cerr))
        return *exitCode;
    QApplication::setApplicationName(QString::fromUtf8(zr7::kApplicationTitle));
    zr7::ReadDecimalSeparatorFromLocale();

    zr7::TForm5 form;
    zr7::MainWindow window(form);
    form.FormCreate();
    const int result = QApplication::exec();
    form.FormDestroy();
    return result;
}
