/*
 * Pops up a menu with one undo and one redo entry, labelled from the history's step texts, and
 * passes the chosen direction to the caller's callback; the history is only read here.
 */
#include "ui/HistoryMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "application/EditHistory.h"
#include "ui/QtText.h"

namespace zr7 {

namespace {

void AddStepAction(QMenu& menu, const QString& verb, const std::string& step, const QList<QKeySequence>& keys,
                   const std::function<void()>& take)
{
    // A step text "paste" gives "Undo paste"; an empty one leaves the bare verb, disabled below.
    QAction* action = menu.addAction(step.empty() ? verb : verb + QLatin1Char(' ') + ToQt(step));
    action->setEnabled(!step.empty());
    action->setShortcuts(keys);
    QObject::connect(action, &QAction::triggered, action, take);
}

}  // namespace

void ShowHistoryMenu(QWidget& parent, const QPoint& at, const EditHistory& history,
                     const std::function<void(bool back)>& take)
{
    QMenu menu(&parent);
    menu.setObjectName("HistoryMenu");
    AddStepAction(menu, QStringLiteral("Undo"), history.StepText(true), {QKeySequence(Qt::CTRL | Qt::Key_Z)},
                  [take] { take(true); });
    AddStepAction(menu, QStringLiteral("Redo"), history.StepText(false),
                  {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
                  [take] { take(false); });
    // Blocks until the menu closes, so the menu can be a local that takes its actions with it.
    menu.exec(at);
}

}  // namespace zr7
