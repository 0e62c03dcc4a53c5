/*
 * Carries the program's file dialog model over to a Qt dialog and the user's choice back.
 * RunQtFileDialog sets the dialog up, runs it and writes to the model only after a file is
 * confirmed, so a cancelled dialog leaves the model unchanged.
 */
#include "ui/FileDialogBinding.h"

#include <QDir>
#include <QFileDialog>

namespace zr7 {

QStringList QtNameFilters(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs: "Tables|*.csv;*.txt" becomes "Tables (*.csv *.txt)". A last
    // description without a pattern is dropped, and an empty text gives no filters.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (QString pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
            patterns << pattern;
        }
        filters << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return filters;
}

int FilterEntry(int filterIndex, int entryCount)
{
    if (filterIndex < 1 || filterIndex > entryCount)
        return 0;
    return filterIndex - 1;
}

QString DefaultSuffix(const std::string& defaultExt)
{
    QString suffix = QString::fromStdString(defaultExt).trimmed();
    // The star goes before the dot, so "*.csv" ends as "csv". From "*.*" a star is left over,
    // which the wild-card test below turns into no suffix.
    if (suffix.startsWith(QLatin1Char('*')))
        suffix.remove(0, 1);
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    if (suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')))
        return {};
    return suffix;
}

void SetUpQtFileDialog(QFileDialog& dialog, const FileDialog& model)
{
    const bool open = model.DialogKind() == FileDialog::Kind::Open;
    dialog.setWindowTitle(QString::fromStdString(model.Title));
    dialog.setDirectory(QDir::currentPath());
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Each filter shows its description as given, without the patterns that
    // Qt would append.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!open)
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);

    const QStringList filters = QtNameFilters(model.Filter);
    // Without this test an empty list would be indexed at 0, the entry FilterEntry falls back to.
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters[FilterEntry(model.FilterIndex, static_cast<int>(filters.size()))]);
    }
    dialog.setDefaultSuffix(DefaultSuffix(model.DefaultExt));
    if (!model.FileName.empty())
        dialog.selectFile(QString::fromStdString(model.FileName));
}

bool RunQtFileDialog(QWidget* parent, FileDialog& model)
{
    QFileDialog dialog(parent);
    SetUpQtFileDialog(dialog, model);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    model.FileName = QDir::cleanPath(chosen.front()).toStdString();
    // indexOf gives -1 when the selected filter is not in the list, and the model then keeps its
    // index. Otherwise the position is stored counting from 1: the first entry, 0 in Qt's list,
    // becomes 1.
    const qsizetype used = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    if (used >= 0)
        model.FilterIndex = static_cast<int>(used) + 1;
    return true;
}

}  // namespace zr7
