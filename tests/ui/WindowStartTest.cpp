// The real window, started offscreen in a working folder holding the sample
// files, used a little and closed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <cerrno>

#include "calc/NumberText.h"
#include "files/FileWriter.h"
#include "ui/DesignerProgram.h"
#include "ui/GridView.h"
#include "ui/MainWindow.h"
#include "ui/DesignerFormTestSupport.h"
#include "files/FilesTestSupport.h"

namespace zr7::testing {
namespace {

// True when some pixel of the area is much darker than the cell background:
// the cell shows text.
bool ShowsText(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

TEST_F(SampleFolderTest, RealWindowShowsTheTablesAndWritesTheSettingsOnClose)
{
    SetDecimalSeparator(".");
    auto window = std::make_unique<MainWindow>(form_);
    form_.Errors.Show = [this](const std::string&, const std::string& text) { errors_.push_back(text); };
    form_.FormCreate();
    ASSERT_TRUE(errors_.empty()) << errors_.front();
    EXPECT_TRUE(window->isVisible());

    // Each grid on its page, as the user shows it.
    const std::pair<int, const char*> grids[] = {{kPageGeneratorLevels, "StringGridGeneratorLevels"},
                                                 {kPageTaperingLevels, "StringGridTaperLevels"}};
    for (const auto& [page, name] : grids) {
        window->findChild<QTabWidget*>("PageControl1")->setCurrentIndex(page);
        auto* grid = window->findChild<GridView*>(name);
        ASSERT_NE(grid, nullptr) << name;
        const QImage shot = grid->viewport()->grab().toImage();
        EXPECT_TRUE(ShowsText(shot, grid->CellRect(1, 1))) << name << ": TG or reference level shown";
        EXPECT_TRUE(ShowsText(shot, grid->CellRect(6, 3))) << name << ": a set column shown";
    }
    EXPECT_EQ(state_.GeneratorTable.Cell(3, 1), "8");
    EXPECT_EQ(state_.TaperTable.Cell(7, 1), "80");

    // A slider moved by the user reaches the settings file at shutdown.
    auto* range = window->findChild<QScrollBar*>("Range1955");
    ASSERT_NE(range, nullptr);
    range->setValue(75);
    EXPECT_EQ(state_.Range1955.Position(), 75);
    EXPECT_EQ(state_.SelectedSet, 0);

    window->close();
    QCoreApplication::processEvents();
    form_.FormDestroy();
    window.reset();

    std::string expected = Sample("ZR75_tapering.ini");
    expected.replace(expected.find("\"Range1955\",\"70\""), 16, "\"Range1955\",\"75\"");
    EXPECT_EQ(ReadBytes(Here("ZR75_tapering.ini")), expected);
    EXPECT_TRUE(errors_.empty());
}

// The program's run as its main runs it: the window closed right after
// start-up, every error box's text recorded and the box answered.
int RunAndClose(std::vector<std::string>& boxes)
{
    DesignerRunHooks hooks;
    hooks.WindowMade = [&boxes](MainWindow& window) {
        auto* answer = new QTimer(&window);
        QObject::connect(answer, &QTimer::timeout, [&boxes] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes.push_back(box->text().toStdString());
                box->accept();
            }
        });
        answer->start(10);
    };
    hooks.StartedUp = [](MainWindow& window) { QTimer::singleShot(0, &window, &QWidget::close); };
    const std::string separator = DecimalSeparator();
    const int status = RunDesignerWindow(hooks);
    SetDecimalSeparator(separator);
    return status;
}

// A start-up stopped by an error before it shows "Generator Levels" leaves
// the window on its design page, "Tapering Levels": on the screen, the page
// has its controls, and they show the state as the start-up left it.
TEST_F(SampleFolderTest, StartUpStoppedEarlyShowsTheTaperingPageWithItsControls)
{
    WriteBytes(Here("ZR75_tapering.ini"),
               WithLine(ReadBytes(Here("ZR75_tapering.ini")), 2, "\"Variance1955\",\"abc\","));
    SetDecimalSeparator(".");
    auto window = std::make_unique<MainWindow>(form_);
    form_.Errors.Show = [this](const std::string&, const std::string& text) { errors_.push_back(text); };
    form_.FormCreate();
    ASSERT_EQ(errors_, std::vector<std::string>{"'abc' ist kein gültiger Integerwert."});
    QCoreApplication::processEvents();  // painted

    EXPECT_EQ(window->findChild<QTabWidget*>("PageControl1")->currentIndex(), kPageTaperingLevels);
    auto* grid = window->findChild<GridView*>("StringGridTaperLevels");
    auto* factor = window->findChild<QLineEdit*>("EditFilterFac");
    auto* filter = window->findChild<QCheckBox*>("CheckBoxFilterCorr");
    ASSERT_TRUE(grid && factor && filter);
    for (const QWidget* control : {static_cast<QWidget*>(grid), static_cast<QWidget*>(factor),
                                   static_cast<QWidget*>(filter)})
        EXPECT_TRUE(control->isVisible()) << control->objectName().toStdString();
    EXPECT_EQ(factor->text().toStdString(), state_.EditFilterFac.Text());
    EXPECT_EQ(filter->isChecked(), state_.CheckBoxFilterCorr.Checked());
    EXPECT_EQ(state_.Range1955.Position(), 70) << "the slider before the failing row took its value";
}

TEST_F(SampleFolderTest, SettingsThatCannotBeStoredAtCloseEndTheProgramWithStatus1)
{
    std::vector<std::string> boxes;
    EXPECT_EQ(RunAndClose(boxes), 0);
    EXPECT_TRUE(boxes.empty());

    // Neither a temporary file nor the settings file itself can be opened.
    FileCallsGuard guard;
    WriterCalls().Open = [](const char*, int, mode_t) {
        errno = EACCES;
        return -1;
    };
    EXPECT_EQ(RunAndClose(boxes), 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"Dateizugriff verweigert."});
    EXPECT_EQ(ReadBytes(Here("ZR75_tapering.ini")), Sample("ZR75_tapering.ini"));
}

}  // namespace
}  // namespace zr7::testing
