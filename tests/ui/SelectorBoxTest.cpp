#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QWidget>

#include "ui/SelectorBox.h"
#include "ui/UiFonts.h"
#include "UiTestApp.h"

namespace zr7 {
namespace {

// The open list of a selector that makes it late shows what a QComboBox's
// shows, pixel for pixel, in the font set before it first opens and in one
// set after.
TEST(SelectorBox, ListLooksAsAComboBoxsList)
{
    zr7test::UiTestApp();
    QWidget window;
    window.setFont(RegularFont());
    QComboBox* const selectors[] = {new QComboBox(&window), new SelectorBox(&window)};
    for (QComboBox* selector : selectors) {
        selector->setGeometry(8, 8, 105, 21);
        selector->setFont(BoldFont());
        selector->addItems({QStringLiteral("1955"), QStringLiteral("1961"), QStringLiteral("Test Levels")});
    }
    window.show();
    const auto openList = [](QComboBox* selector) {
        selector->showPopup();
        const QImage shown = selector->view()->window()->grab().toImage();
        selector->hidePopup();
        return shown;
    };
    EXPECT_EQ(openList(selectors[1]), openList(selectors[0]));
    for (QComboBox* selector : selectors)
        selector->setFont(HeadingFont());
    EXPECT_EQ(openList(selectors[1]), openList(selectors[0]));
}

}  // namespace
}  // namespace zr7
