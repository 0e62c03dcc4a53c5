#pragma once

#include <QKeySequence>

class QWidget;

namespace zr7 {

// Shows and hides the listening panel.
inline constexpr QKeyCombination kPanelShortcut = Qt::CTRL | Qt::Key_L;

// The keys of the listening controls and of the window's history, in a
// window of their own beside the designer's (made once, shown again).
void ShowListenKeysHelp(QWidget* parent);

// The text it shows, as rich text.
QString ListenKeysHelpText();

}  // namespace zr7
