/*
 * Shows an error in a message box and returns once it is closed.
 */
#include "ui/ErrorBoxDialog.h"

#include <QMessageBox>

#include "ui/QtText.h"

namespace zr7 {

void ShowErrorBoxDialog(QWidget* parent, const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, ToQt(caption), ToQt(text), QMessageBox::Ok, parent);
    // Otherwise Qt could render text resembling HTML as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace zr7
