#pragma once

#include <QComboBox>

namespace zr7 {

// A drop-down selector that makes its list when it first opens. A QComboBox
// makes its list at every change of its font, to lay the list's items out
// again in it, and so at once when the window sets the selector's font: the
// lists of the window's six selectors, which nothing shows at start-up, took
// 4.7 million instructions to make. Made later, the list takes the
// selector's font as the selector's other children do, and lays its items
// out as it opens.
class SelectorBox : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    bool opened_ = false;
};

}  // namespace zr7
