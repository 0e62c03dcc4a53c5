/*
 * Builds a modal three-button message box and translates the button that was clicked into an
 * UnsavedChoice for the caller.
 */
#include "ui/UnsavedChangesQuestion.h"

#include <QMessageBox>
#include <QPushButton>


namespace zr7 {

UnsavedChoice AskAboutUnsavedChanges(QWidget* parent)
{
    QMessageBox box(QMessageBox::Warning, parent ? parent->window()->windowTitle() : QString(),
                    QStringLiteral("Save the changed generator levels before closing?"), QMessageBox::NoButton, parent);
    // Plain text keeps Qt from guessing whether the question is rich text.
    box.setTextFormat(Qt::PlainText);
    QPushButton* save = box.addButton(QString::fromUtf8("Save Custom\u2026"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return UnsavedChoice::SaveCustom;
    if (box.clickedButton() == discard)
        return UnsavedChoice::Discard;
    // Everything except the first two buttons ends here, so Escape, bound to Cancel above, keeps
    // the window open.
    return UnsavedChoice::Cancel;
}

}  // namespace zr7
