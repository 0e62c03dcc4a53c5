#pragma once

#include <QComboBox>

namespace zr7 {

// A drop-down selector whose list is made when it first opens. The list is
// a window of its own, which takes no font from the selector; a QComboBox
// therefore makes its list at every font change, to give it the selector's
// font, and so at once when the window sets the selector's font: the lists
// of the window's six selectors, which nothing shows at start-up, took 4
// million instructions to make. This one gives the list its font when it
// opens instead, as QComboBox gives it at a font change.
class SelectorBox : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    bool listOpened_ = false;
};

}  // namespace zr7
