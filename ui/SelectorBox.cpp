#include "ui/SelectorBox.h"

#include <QEvent>

namespace zr7 {

void SelectorBox::showPopup()
{
    opened_ = true;
    QComboBox::showPopup();
}

void SelectorBox::changeEvent(QEvent* event)
{
    // Before the list first opens, a font change has no list to lay out.
    // QComboBox would also forget its size hint, which is not asked for
    // before the selector is first shown, where it forgets it anyway.
    if (event->type() == QEvent::FontChange && !opened_) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

}  // namespace zr7
