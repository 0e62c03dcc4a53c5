#pragma once

#include <string>
#include <vector>

#include "core/Signal.h"

namespace zr7 {

// Models of the window's controls. The logic reads and writes their values;
// a write by the program notifies exactly as the window toolkit would, and
// the Qt widgets bound to them show the values and forward user actions.
// Each notification runs the control's own handler first (set by the window
// by assignment), then the followers connected to it. Every model tells its
// views (OnViewChange) what to show again.

class Control {
public:
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    Signal<> OnViewChange;

protected:
    void Tell() const
    {
        if (OnViewChange)
            OnViewChange();
    }

private:
    bool enabled_ = true;
};

// A horizontal scroll bar used as a slider.
class Slider : public Control {
public:
    Slider(int min, int max, int position, int tag) : min_(min), max_(max), position_(position), tag_(tag) {}

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Tag() const { return tag_; }
    int Position() const { return position_; }
    // Clamped into Min..Max, never an error; OnChange runs if the clamped
    // value differs from the old position. A user's move goes the same way.
    void SetPosition(int position);
    // Puts back an earlier position, clamped, without running OnChange.
    void RestorePosition(int position);

    Signal<Slider&> OnChange;

private:
    int min_;
    int max_;
    int position_;
    int tag_;
};

// A single-line edit field or the read-only memo.
class EditField : public Control {
public:
    explicit EditField(std::string text) : text_(std::move(text)) {}

    const std::string& Text() const { return text_; }
    // Stored only if it differs; then OnChange runs. A user's typing goes the
    // same way.
    void SetText(const std::string& text);
    // Puts back an earlier text without running OnChange.
    void RestoreText(const std::string& text);

    Signal<> OnChange;

private:
    std::string text_;
};

class CheckBox : public Control {
public:
    bool Checked() const { return checked_; }
    // OnClick runs if the state changed; a user's click goes the same way.
    void SetChecked(bool checked);
    // Puts back an earlier state without running OnClick.
    void RestoreChecked(bool checked);

    Signal<> OnClick;

private:
    bool checked_ = false;
};

// A drop-down selector. Setting ItemIndex by the program never notifies; only
// a user's pick runs OnChange.
class ComboBox : public Control {
public:
    ComboBox(std::vector<std::string> items, int itemIndex) : items_(std::move(items)), itemIndex_(itemIndex) {}

    const std::vector<std::string>& Items() const { return items_; }
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    void UserPick(int index);

    Signal<> OnChange;

private:
    std::vector<std::string> items_;
    int itemIndex_;
};

// The page control. Setting the page by the program never notifies; only a
// user's switch runs OnChange, after the new page is shown.
class PageControl : public Control {
public:
    PageControl(std::vector<std::string> captions, int tabIndex) : captions_(std::move(captions)), tabIndex_(tabIndex) {}

    const std::vector<std::string>& Captions() const { return captions_; }
    int TabIndex() const { return tabIndex_; }
    void SetTabIndex(int index);
    void UserSelectPage(int index);

    Signal<> OnChange;

private:
    std::vector<std::string> captions_;
    int tabIndex_;
};

}  // namespace zr7
