#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "core/FileDialog.h"

class QFileDialog;
class QWidget;

namespace zr7 {

// The entries of a "description|pattern|..." filter text as Qt name filters,
// "description (patterns)". Patterns separated by ";" are kept, "*.*" means
// every file as it does on the desktop the filters were written for.
QStringList QtNameFilters(const std::string& filter);

// The 0-based entry that a 1-based filter index selects: 0 and any index
// outside the list select the first entry.
int FilterEntry(int filterIndex, int entryCount);

// The suffix added to a name typed without one: "*.csv" and ".csv" give "csv";
// an empty or wild-card extension gives none.
QString DefaultSuffix(const std::string& defaultExt);

// Gives a Qt file dialog the model's title, filters (shown by their
// descriptions alone) and filter index, default extension and proposed file
// name, starting in the working directory (which it never changes). An open
// dialog accepts only an existing file; a save dialog does not ask before
// replacing one.
void SetUpQtFileDialog(QFileDialog& dialog, const FileDialog& model);

// Shows the dialog set up for the model, modal. On confirmation the model
// gets the chosen full path and the filter entry used; returns whether the
// user confirmed.
bool RunQtFileDialog(QWidget* parent, FileDialog& model);

}  // namespace zr7
