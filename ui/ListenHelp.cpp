/*
 * Builds the key help as one rich-text table and shows it in a dialog that does not block the
 * window. At most one dialog is open: a further request brings it forward, and one after closing
 * builds it anew.
 */
#include "ui/ListenHelp.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "ui/UiFonts.h"

namespace zr7 {

QString ListenKeysHelpText()
{
    // The text is fixed: C3 and C4 match the strip's initial first key, 12, and Page Up or Page
    // Down moves the rows away from them.
    const QString rows[][2] = {
        {QStringLiteral("Z S X D C V G B H N J M , L . ; /"),
         QStringLiteral("white and black keys from C3 (bottom letter row)")},
        {QStringLiteral("Q 2 W 3 E R 5 T 6 Y 7 U I 9 O 0 P [ = ]"),
         QStringLiteral("white and black keys from C4 (top letter row)")},
        {QStringLiteral("Page Up, Page Down"), QStringLiteral("both rows an octave up or down")},
        {QStringLiteral("Space"), QStringLiteral("switch between the sets A and B")},
        {QStringLiteral("Escape"), QStringLiteral("All off: release every key and stop the run")},
        {QStringLiteral("Hold"), QStringLiteral("a click on a key holds it until a second click")},
        {QStringLiteral("Ctrl+Z"), QStringLiteral("undo the last change of the levels")},
        {QStringLiteral("Ctrl+Shift+Z, Ctrl+Y"), QStringLiteral("redo it")},
        {QStringLiteral("Ctrl+L"), QStringLiteral("hide or show the listening controls")},
        {QStringLiteral("F1"), QStringLiteral("these keys")},
    };
    QString text = QStringLiteral("<p>The computer keyboard plays while the keyboard strip has the focus "
                                  "(click it; it keeps the focus when you click the listening controls). "
                                  "A key held keeps sounding while you edit, drag or undo, until you let it go.</p>"
                                  "<table cellspacing=\"4\">");
    // Only the key column is escaped; a description goes in as markup, so a < or & in it must be
    // written as an entity.
    for (const auto& row : rows)
        text += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(row[0].toHtmlEscaped(), row[1]);
    return text + QStringLiteral("</table>");
}

void ShowListenKeysHelp(QWidget* parent)
{
    // Becomes null when the dialog is destroyed, by closing or with its parent, so the next call
    // never touches a dead dialog. While one is open, a different parent passed in has no effect.
    static QPointer<QDialog> shown;
    if (!shown) {
        shown = new QDialog(parent);
        shown->setObjectName(QStringLiteral("DialogListenKeys"));
        shown->setWindowTitle(QStringLiteral("Keys"));
        shown->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(shown);
        auto* label = new QLabel(ListenKeysHelpText(), shown);
        label->setObjectName(QStringLiteral("LabelListenKeys"));
        label->setFont(RegularFont());
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText);
        // Wrapped text could otherwise be squeezed into a narrow column.
        label->setMinimumWidth(420);
        layout->addWidget(label);
    }
    shown->show();
    // For a dialog already open, show changes nothing; these two calls bring it to the front and
    // ask for the focus.
    shown->raise();
    shown->activateWindow();
}

}  // namespace zr7
