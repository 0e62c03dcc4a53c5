// The real window, started offscreen in a working folder holding the sample
// files, used a little and closed.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>

#include "calc/NumberText.h"
#include "ui/GridView.h"
#include "ui/MainWindow.h"
#include "ui/DesignerFormTestSupport.h"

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

    for (const char* name : {"StringGridGeneratorLevels", "StringGridTaperLevels"}) {
        auto* grid = window->findChild<GridView*>(name);
        ASSERT_NE(grid, nullptr) << name;
        grid->setVisible(true);  // the taper grid's page is hidden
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

}  // namespace
}  // namespace zr7::testing
