#pragma once

class QWidget;

namespace zr7 {

// The answers to the question asked when the window closes with unsaved
// changes of the generator table.
enum class UnsavedChoice { SaveCustom, Discard, Cancel };

// Asks, modal over the window and with its title: "Save the changed generator
// levels before closing?" with the buttons "Save Custom…", "Discard" and
// "Cancel". Escape and closing the box are "Cancel".
UnsavedChoice AskAboutUnsavedChanges(QWidget* parent);

}  // namespace zr7
