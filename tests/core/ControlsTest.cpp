/*
 * Checks when the plain controls call their handlers. A slider, edit field or check box notifies
 * on a write by the program if the value really changes, whereas a combo box or page control stays
 * quiet for such writes and notifies for the user's action.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Controls.h"

namespace zr7 {
namespace {

TEST(Slider, ClampsAndNotifiesOnlyOnARealChange)
{
    Slider range(25, 150, 70, 0);
    std::vector<int> seen;
    range.OnChange = [&](Slider& s) { seen.push_back(s.Position()); };

    // The range is 25 to 150. Writing 200 clamps to 150 and notifies; 151 clamps to 150 again,
    // which is no change, so five writes give three notifications.
    const struct {
        int written;
        int position;
    } steps[] = {{70, 70}, {200, 150}, {151, 150}, {-5, 25}, {100, 100}};
    for (const auto& step : steps) {
        range.SetPosition(step.written);
        EXPECT_EQ(range.Position(), step.position) << step.written;
    }
    EXPECT_EQ(seen, (std::vector<int>{150, 25, 100}));

    // Putting back an earlier position clamps and shows it, but never notifies.
    int shown = 0;
    range.OnViewChange = [&] { ++shown; };
    range.RestorePosition(40);
    // Below the minimum, so it becomes 25.
    range.RestorePosition(10);
    EXPECT_EQ(range.Position(), 25);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(Controls, EditAndCheckBoxNotifyOnChangeOnly)
{
    EditField edit("0");
    int edits = 0;
    edit.OnChange = [&] { ++edits; };
    edit.SetText("0");
    edit.SetText("0.95");
    edit.SetText("0.95");
    EXPECT_EQ(edits, 1);

    CheckBox box;
    int clicks = 0;
    box.OnClick = [&] { ++clicks; };
    // A new box is unchecked, so this changes nothing.
    box.SetChecked(false);
    box.SetChecked(true);
    box.SetChecked(true);
    box.SetChecked(false);
    EXPECT_EQ(clicks, 2);
}

TEST(Controls, SelectorAndPagesNotifyOnlyForTheUser)
{
    ComboBox selector({"1955", "1961", "1972"}, 2);
    int picks = 0;
    selector.OnChange = [&] { ++picks; };
    selector.SetItemIndex(0);
    EXPECT_EQ(picks, 0);
    selector.UserPick(1);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(selector.ItemIndex(), 1);
    // An index of -1 is kept as it is and not clamped to the first item.
    selector.SetItemIndex(-1);
    EXPECT_EQ(selector.ItemIndex(), -1);

    PageControl pages({"a", "b", "c"}, 1);
    int switches = 0;
    pages.OnChange = [&] { switches += 1; };
    pages.SetTabIndex(0);
    // Page 0 is already shown after the quiet write above, so even the user's choice of it does
    // not notify.
    pages.UserSelectPage(0);
    EXPECT_EQ(switches, 0);
    pages.UserSelectPage(2);
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(pages.TabIndex(), 2);
}

}  // namespace
}  // namespace zr7
