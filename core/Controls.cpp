/*
 * Stores new control values and passes them on: a write that leaves the value as it was stops
 * early, otherwise the view is told before OnChange or OnClick runs. The notifying setters of
 * Slider, EditField and CheckBox go through their Restore methods, which store the value and tell
 * the view but run no handler. For ComboBox and PageControl the handler runs from the User methods
 * instead.
 */
#include "core/Controls.h"

#include <algorithm>

namespace zr7 {

void Control::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Tell();
}

void Slider::SetPosition(int position)
{
    const int before = position_;
    RestorePosition(position);
    // Compared after clamping: with a maximum of 150 and the slider already there, writing 200
    // runs no OnChange.
    if (position_ != before && OnChange)
        OnChange(*this);
}

void Slider::RestorePosition(int position)
{
    position = std::clamp(position, min_, max_);
    if (position == position_)
        return;
    position_ = position;
    Tell();
}

void EditField::SetText(const std::string& text)
{
    if (text == text_)
        return;
    RestoreText(text);
    if (OnChange)
        OnChange();
}

void EditField::RestoreText(const std::string& text)
{
    if (text == text_)
        return;
    text_ = text;
    Tell();
}

void CheckBox::SetChecked(bool checked)
{
    if (checked == checked_)
        return;
    RestoreChecked(checked);
    if (OnClick)
        OnClick();
}

void CheckBox::RestoreChecked(bool checked)
{
    if (checked == checked_)
        return;
    checked_ = checked;
    Tell();
}

void ComboBox::SetItemIndex(int index)
{
    if (index < -1 || index >= static_cast<int>(items_.size()))
        index = -1;
    if (index == itemIndex_)
        return;
    itemIndex_ = index;
    Tell();
}

void ComboBox::UserPick(int index)
{
    SetItemIndex(index);
    // Runs even when the picked item was already selected.
    if (OnChange)
        OnChange();
}

void PageControl::SetTabIndex(int index)
{
    if (index < 0 || index >= static_cast<int>(captions_.size()) || index == tabIndex_)
        return;
    tabIndex_ = index;
    Tell();
}

void PageControl::UserSelectPage(int index)
{
    const int before = tabIndex_;
    SetTabIndex(index);
    if (tabIndex_ != before && OnChange)
        OnChange();
}

}  // namespace zr7
