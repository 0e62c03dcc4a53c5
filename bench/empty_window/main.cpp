// The yardstick of the start-up measurement: a window of the designer's size
// and title with one label, so that the fonts are set up as for any window
// with text, ended after its first frame the same way.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "ui/FirstFrameExit.h"
#include "ui/MainWindow.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ZR7 Tapering Designer"));
    window.setFixedSize(zr7::MainWindow::kClientWidth, zr7::MainWindow::kClientHeight);
    auto* label = new QLabel(QStringLiteral("ZR7 Tapering Designer"), &window);
    label->move(8, 8);
    zr7::ExitAfterFirstFrameIfAsked(window, [] { return true; });
    window.show();
    return QApplication::exec();
}
