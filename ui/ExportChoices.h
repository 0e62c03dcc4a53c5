#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "application/ExportFormat.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace zr7 {

// The choices of an export format's options, built from what the format
// declares, so that the window offers what the command line takes: one row
// per option, with its label, its selector (a list of its choices, which
// also takes a typed value where the option takes other values; a check box
// for a flag) and, beside it, what the choice made does, said in full. Each
// selector starts at the option's default. Settings gives the choices for
// ExportWindowSet.
//
// Its size is fixed: kWidth wide, kRowHeight for each option.
class ExportChoices : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 480;
    static constexpr int kRowHeight = 26;
    // Where a row's selector and its hint start, and how wide they are.
    static constexpr int kSelectorX = 64;
    static constexpr int kSelectorWidth = 110;
    static constexpr int kHintX = 180;
    static constexpr int kHintWidth = kWidth - kHintX;

    explicit ExportChoices(const ExportFormat& format, QWidget* parent = nullptr);

    // Every option's value as chosen: a choice, a typed value the option
    // takes (one it does not take leaves the last one taken), or for a flag
    // "on" or "" (off).
    ExportSettings Settings() const;

    // Shows the choices given, each one the option takes; the others stay.
    void SetSettings(const ExportSettings& settings);

    // What the window says beside an option's selector; empty for an option
    // the format does not have.
    QString HintOf(const std::string& option) const;

signals:
    // A choice was made.
    void Changed();

private:
    struct Row {
        const ExportOption* Option = nullptr;
        QComboBox* Selector = nullptr;  // or
        QCheckBox* Flag = nullptr;
        QLabel* Hint = nullptr;
        std::string Value;  // the value taken
    };

    void AddRow(const ExportOption& option, int y);
    // Takes the row's selector's text when the option takes it, and shows
    // what it does.
    void Take(Row& row, const QString& text);
    void ShowHint(Row& row, const QString& text);

    std::vector<Row> rows_;
};

// Asks for the choices of an export in a dialog of its own, beside the
// window, starting from those given: true and the choices made when the user
// goes on to the export, false when they cancel.
bool AskExportChoices(QWidget* parent, const ExportFormat& format, ExportSettings& settings);

}  // namespace zr7
