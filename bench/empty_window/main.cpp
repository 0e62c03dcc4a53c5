// The yardstick of the start-up measurement: an empty window of the
// designer's size and title, ended after its first frame the same way.
#include <QApplication>
#include <QWidget>

#include "ui/FirstFrameExit.h"
#include "ui/MainWindow.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ZR7 Tapering Designer"));
    window.setFixedSize(zr7::MainWindow::kClientWidth, zr7::MainWindow::kClientHeight);
    zr7::ExitAfterFirstFrameIfAsked(window, [] { return true; });
    window.show();
    return QApplication::exec();
}
