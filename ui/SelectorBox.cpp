#include "ui/SelectorBox.h"

#include <QAbstractItemView>
#include <QEvent>

namespace zr7 {

void SelectorBox::showPopup()
{
    QAbstractItemView* list = view();
    if (QWidget* popup = list->parentWidget(); popup && popup->font() != font()) {
        popup->setFont(font());
        list->doItemsLayout();
    }
    listOpened_ = true;
    QComboBox::showPopup();
}

void SelectorBox::changeEvent(QEvent* event)
{
    // Before the list first opens, a font change has nothing to pass on to
    // it. QComboBox would also forget its size hint, which nothing has asked
    // for before the selector is first shown, where it forgets it anyway.
    if (event->type() == QEvent::FontChange && !listOpened_) {
        QWidget::changeEvent(event);
        return;
    }
    QComboBox::changeEvent(event);
}

}  // namespace zr7
