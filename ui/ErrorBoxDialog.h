#pragma once

#include <string>

class QWidget;

namespace zr7 {

// Shows the error box as a modal message box: the caption, an error icon,
// the text as plain text and one OK button. Without a parent it stands on
// its own, as before the window exists or after it is gone.
void ShowErrorBoxDialog(QWidget* parent, const std::string& caption, const std::string& text);

}  // namespace zr7
