#include "ui/ErrorBoxDialog.h"

#include <QMessageBox>

namespace zr7 {

void ShowErrorBoxDialog(QWidget* parent, const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace zr7
