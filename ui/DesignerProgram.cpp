/*
 * Runs the designer's window from start-up through the event loop to shutdown, calling the hooks
 * on either side of FormCreate.
 */
#include "ui/DesignerProgram.h"

#include <QApplication>

#include "calc/NumberText.h"
#include "core/ErrorBox.h"
#include "ui/MainWindow.h"
#include "ui/DesignerForm.h"

namespace zr7 {

int RunDesignerWindow(const DesignerRunHooks& hooks)
{
    QApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    ReadDecimalSeparatorFromLocale();

    DesignerForm form;
    // Declared after the form it refers to, so it is destroyed first.
    MainWindow window(form);
    if (hooks.WindowMade)
        hooks.WindowMade(window);
    form.FormCreate();
    if (hooks.StartedUp)
        hooks.StartedUp(window);
    const int result = QApplication::exec();
    // Whatever started the program learns that the settings were not stored.
    const bool stored = form.FormDestroy();
    // The event loop's own code wins: 3 stays 3 even if storing failed.
    return result != 0 ? result : stored ? 0 : 1;
}

}  // namespace zr7
