#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QWidget>

#include "ui/SelectorBox.h"
#include "ui/UiFonts.h"
#include "UiTestApp.h"

namespace zr7 {
namespace {

// The drop-down list, a window of its own, shows the selector's font, set
// before it first opens or changed after, as a QComboBox's list does.
TEST(SelectorBox, ListShowsTheSelectorsFont)
{
    zr7test::UiTestApp();
    QWidget window;
    window.setFont(RegularFont());
    auto* selector = new SelectorBox(&window);
    selector->setFont(BoldFont());
    selector->addItems({QStringLiteral("1955"), QStringLiteral("1961")});
    window.show();
    const auto listFont = [selector] { return selector->view()->window()->font(); };

    selector->showPopup();
    EXPECT_EQ(listFont(), BoldFont());
    selector->hidePopup();

    selector->setFont(HeadingFont());
    EXPECT_EQ(listFont(), HeadingFont());
    selector->showPopup();
    EXPECT_EQ(listFont(), HeadingFont());
    selector->hidePopup();
}

}  // namespace
}  // namespace zr7
