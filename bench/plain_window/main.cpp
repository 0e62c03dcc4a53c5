// The second yardstick of the start-up measurement: the designer's window
// built the plain Qt way, with the same kinds and numbers of controls and no
// care for its cost. A window of the designer's size with a tab widget whose
// two pages hold a table widget of 92 rows and 8 columns of level texts,
// six scroll bars, 50 labels and 10 line edits, in the application's own
// font and style, ended after its first frame as the designer is.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

#include "ui/FirstFrameExit.h"
#include "ui/MainWindow.h"

namespace {

constexpr int kRows = 92;
constexpr int kColumns = 8;

// A table of the generator file's shape: a TG number and seven levels with
// two decimals, below a header row.
QTableWidget* AddTable(QWidget* page)
{
    auto* table = new QTableWidget(kRows, kColumns, page);
    table->setGeometry(3, 5, 349, 308);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("TG#"), QStringLiteral("Ref B3"), QStringLiteral("FiltC"), QStringLiteral("1955"),
         QStringLiteral("1961"), QStringLiteral("1972"), QStringLiteral("Recap"), QStringLiteral("Test")});
    for (int row = 0; row < kRows; ++row) {
        table->setItem(row, 0, new QTableWidgetItem(QString::number(row + 1)));
        for (int column = 1; column < kColumns; ++column) {
            const double level = 8.0 + 0.37 * row * row / (column + 1);
            table->setItem(row, column, new QTableWidgetItem(QString::number(level, 'f', 2)));
        }
    }
    return table;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("ZR7 Tapering Designer"));
    window.setFixedSize(zr7::MainWindow::kClientWidth, zr7::MainWindow::kClientHeight);

    auto* pages = new QTabWidget(&window);
    pages->setGeometry(8, 8, 569, 345);
    for (const char* caption : {"Generator Levels", "Tapering Levels"}) {
        auto* page = new QWidget;
        AddTable(page);
        pages->addTab(page, QString::fromLatin1(caption));
    }

    for (int bar = 0; bar < 6; ++bar) {
        auto* scrollBar = new QScrollBar(Qt::Horizontal, &window);
        scrollBar->setGeometry(608, 36 + 48 * bar, 153, 17);
        scrollBar->setRange(0, 150);
        scrollBar->setValue(40 + 10 * bar);
    }
    // Labels in two columns below the scroll bars.
    for (int label = 0; label < 50; ++label) {
        const int column = label / 25;
        const int line = label % 25;
        auto* text = new QLabel(QStringLiteral("Label %1, set %2").arg(label + 1).arg(1955 + line), &window);
        text->move(450 + 170 * column, 360 + 13 * line);
    }
    for (int edit = 0; edit < 10; ++edit) {
        auto* field = new QLineEdit(QStringLiteral("%1.0").arg(edit + 1), &window);
        field->setGeometry(16 + 90 * (edit % 5), 380 + 30 * (edit / 5), 52, 21);
    }

    zr7::ExitAfterFirstFrameIfAsked(window, [] { return true; });
    window.show();
    return QApplication::exec();
}
