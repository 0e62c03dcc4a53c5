// Pictures of the designer's window as a user meets it, for proving that a
// change of how the window is built leaves every pixel as it was: started in
// the current folder as the program starts, the window is grabbed after its
// start-up, then with each page shown in turn and back on the first, each
// time with each selector's list opened that the user can open, then with
// the listening panel switched. While the panel is shown, each picture of
// the window is written once more as the window's own 801 x 700 area alone
// (NAME-window.png), and the lists of the panel's selectors are named as
// the panel's (panel-list-...).
// Each picture is written as a PNG into FOLDER; the process then ends
// without the shutdown, so nothing is saved. bench/compare_shots.sh runs it
// for two builds and compares the pictures pixel for pixel.
//
//   window_shots FOLDER
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ui/DesignerProgram.h"
#include "ui/ListenPanel.h"
#include "ui/MainWindow.h"

namespace {

bool Save(const QImage& image, const QString& folder, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (image.save(path))
        return true;
    std::fprintf(stderr, "window_shots: cannot write %s\n", qPrintable(path));
    return false;
}

bool SaveWindow(zr7::MainWindow& window, const QString& folder, const QString& name)
{
    QCoreApplication::processEvents();
    const QImage picture = window.grab().toImage();
    bool saved = Save(picture, folder, name);
    if (window.PanelShown()) {
        const QRect area(0, 0, zr7::MainWindow::kClientWidth, zr7::MainWindow::kClientHeight);
        saved = Save(picture.copy(area), folder, name + QStringLiteral("-window")) && saved;
    }
    return saved;
}

// The open list of every selector of the window that the user can open, by
// the selector's name and the page shown.
bool SaveSelectorLists(zr7::MainWindow& window, const QString& folder, const QString& page)
{
    QList<QComboBox*> selectors = window.findChildren<QComboBox*>();
    std::sort(selectors.begin(), selectors.end(),
              [](const QComboBox* a, const QComboBox* b) { return a->objectName() < b->objectName(); });
    bool saved = true;
    for (QComboBox* selector : selectors) {
        if (!selector->isVisible() || !selector->isEnabled())
            continue;
        selector->showPopup();
        QCoreApplication::processEvents();
        const bool panels = window.Panel().isAncestorOf(selector);
        const QString name = QStringLiteral("%1list-%2-%3").arg(panels ? "panel-" : "", page, selector->objectName());
        saved = Save(selector->view()->window()->grab().toImage(), folder, name) && saved;
        selector->hidePopup();
        QCoreApplication::processEvents();
    }
    return saved;
}

bool SaveAll(zr7::MainWindow& window, const QString& folder)
{
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (!pages)
        return false;
    bool saved = SaveWindow(window, folder, QStringLiteral("start"));
    for (int page = 1; page <= pages->count(); ++page) {
        const int index = page % pages->count();
        const QString name = QStringLiteral("page%1").arg(index);
        pages->setCurrentIndex(index);
        saved = SaveWindow(window, folder, name) && saved;
        saved = SaveSelectorLists(window, folder, name) && saved;
    }
    window.ShowPanel(!window.PanelShown());
    saved = SaveWindow(window, folder, QStringLiteral("panel-switched")) && saved;
    return saved;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_shots FOLDER\n");
        return 2;
    }
    QApplication application(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    zr7::DesignerRunHooks hooks;
    hooks.StartedUp = [folder](zr7::MainWindow& window) {
        QTimer::singleShot(0, &window, [&window, folder] {
            const bool saved = SaveAll(window, folder);
            std::fflush(nullptr);
            std::_Exit(saved ? EXIT_SUCCESS : EXIT_FAILURE);
        });
    };
    return zr7::RunDesignerWindow(hooks);
}
