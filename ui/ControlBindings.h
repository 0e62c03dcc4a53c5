#pragma once

#include <QString>

#include "core/Controls.h"
#include "ui/Actor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QTabWidget;

namespace zr7 {

// Binds a Qt widget to its control model: the widget shows the model's value
// and enabled state whenever the model tells its view, and a user's change of
// the widget goes through the model's own operation, run by the actor.
// Showing a model value never feeds back into the model. The binding ends
// when the widget is destroyed; the model keeps its value.

// A horizontal scroll bar used as a slider: steps of 1, the model's range,
// and every step while the thumb is dragged sets the position. Right, Up,
// Page Up and the wheel turned up raise the position, toward the maximum.
void BindSlider(QScrollBar& bar, Slider& model, Actor actor);
// A single-line field: each user edit sets the text.
void BindEdit(QLineEdit& edit, EditField& model, Actor actor);

// A single-line edit holds no line break: text pasted or dropped into it
// ends at its first line break, the text behind the caret stays. Returns the
// edit's text after that cut, which it also shows.
QString KeepSingleLine(QLineEdit& edit, const QString& text);
// The read-only memo: shows the model's text.
void BindMemo(QPlainTextEdit& memo, EditField& model);
// A user's click sets the checked state.
void BindCheckBox(QCheckBox& box, CheckBox& model, Actor actor);
// The model's items; a user's pick is UserPick, a program's index is shown only.
void BindComboBox(QComboBox& combo, ComboBox& model, Actor actor);
// A user's switch of the page is UserSelectPage; the model's page is shown.
void BindPageControl(QTabWidget& tabs, PageControl& model, Actor actor);

}  // namespace zr7
