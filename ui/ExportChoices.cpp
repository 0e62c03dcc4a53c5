/*
 * Builds one row of widgets per export option and keeps with it the last value the option
 * accepted. A change in a selector or check box runs through Take, which shows the hint for the
 * text as it stands, then stores the value and emits Changed only if it is accepted and new.
 * SetSettings works by setting the widgets and so takes the same path, while Settings reads the
 * stored values. Rows point into the format's options, so the format must outlive the widget.
 */
#include "ui/ExportChoices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cctype>

#include "ui/QtText.h"
#include "ui/UiFonts.h"
#include "ui/WindowLayout.h"

namespace zr7 {

namespace {

// An option's name as the rows' object names carry it: "upper-16" is
// "Upper16".
QString NamePart(const std::string& option)
{
    // A run of other characters is dropped and raises the next letter, so "a--b" gives "AB"; a
    // digit passes unchanged.
    std::string part;
    bool upper = true;
    for (const char c : option) {
        // The cast is needed because isalnum is undefined for a negative char, which a UTF-8 byte
        // can be.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            upper = true;
            continue;
        }
        part += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        upper = false;
    }
    return ToQt(part);
}

}  // namespace

ExportChoices::ExportChoices(const ExportFormat& format, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ExportChoices"));
    rows_.reserve(format.Options.size());
    int y = 0;
    for (const ExportOption& option : format.Options) {
        AddRow(option, y);
        y += kRowHeight;
    }
    // By now y is the height of all rows together: three options give 3 * 26 = 78.
    setFixedSize(kWidth, y);
}

void ExportChoices::AddRow(const ExportOption& option, int y)
{
    Row& row = rows_.emplace_back();
    row.Option = &option;
    row.Value = option.Default;
    const QString name = NamePart(option.Name);

    auto* label = new QLabel(ToQt(option.Label + ":"), this);
    label->setObjectName("LabelExport" + name);
    label->setFont(RegularFont());
    label->setGeometry(0, y + 3, kSelectorX - 4, 15);

    row.Hint = new QLabel(this);
    row.Hint->setObjectName("LabelExportHint" + name);
    row.Hint->setTextFormat(Qt::PlainText);
    row.Hint->setFont(SmallFont());
    row.Hint->setWordWrap(true);
    row.Hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    row.Hint->setGeometry(kHintX, y, kHintWidth, kRowHeight);

    // The handlers keep the index and look the row up when they run, so they do not depend on
    // where the vector holds it.
    const size_t index = rows_.size() - 1;
    if (option.IsFlag()) {
        row.Flag = new QCheckBox(this);
        row.Flag->setObjectName("CheckBoxExport" + name);
        row.Flag->setFont(RegularFont());
        row.Flag->setGeometry(kSelectorX, y, kSelectorWidth, 21);
        // Set before toggled is connected, so a default of on does not pass through Take.
        row.Flag->setChecked(option.Default == kExportFlagOn);
        SetHint(row.Flag, option.Hint.c_str());
        connect(row.Flag, &QCheckBox::toggled, this, [this, index](bool on) {
            Take(rows_[index], on ? QString::fromUtf8(kExportFlagOn) : QString());
        });
    } else {
        row.Selector = new QComboBox(this);
        row.Selector->setObjectName("ComboBoxExport" + name);
        row.Selector->setFont(RegularFont());
        row.Selector->setGeometry(kSelectorX, y, kSelectorWidth, 21);
        for (const std::string& choice : option.Choices)
            row.Selector->addItem(ToQt(choice));
        row.Selector->setEditable(static_cast<bool>(option.OtherValue));
        if (row.Selector->isEditable()) {
            row.Selector->setInsertPolicy(QComboBox::NoInsert);
            row.Selector->lineEdit()->setFont(RegularFont());
            // A typed value is taken as it stands; one the option does not
            // take gives way to the last one taken when the typing ends.
            connect(row.Selector->lineEdit(), &QLineEdit::editingFinished, this, [this, index] {
                Row& edited = rows_[index];
                // Putting the old text back runs Take once more; it finds the text equal to the
                // stored value, so only the hint changes and Changed is not emitted.
                if (edited.Selector->currentText() != ToQt(edited.Value))
                    edited.Selector->setEditText(ToQt(edited.Value));
            });
        }
        connect(row.Selector, &QComboBox::currentTextChanged, this,
                [this, index](const QString& text) { Take(rows_[index], text); });
        // The handler is already connected, but Take finds the default equal to row.Value and
        // emits nothing.
        row.Selector->setCurrentText(ToQt(option.Default));
        SetHint(row.Selector, option.Hint.c_str());
    }
    ShowHint(row, ToQt(row.Value));
}

void ExportChoices::Take(Row& row, const QString& text)
{
    const ExportOption& option = *row.Option;
    const std::string value = text.toStdString();
    const bool choice = std::find(option.Choices.begin(), option.Choices.end(), value) != option.Choices.end();
    // OtherValue answers with an empty string for a value it accepts. A flag needs no check, as
    // its handler passes only its two texts.
    const bool taken = option.IsFlag() || choice || (option.OtherValue && option.OtherValue(value).empty());
    // Comes before the test below, so the hint follows a half-typed text even while the stored
    // value stays behind.
    ShowHint(row, text);
    if (!taken || value == row.Value)
        return;
    row.Value = value;
    emit Changed();
}

void ExportChoices::ShowHint(Row& row, const QString& text)
{
    const ExportOption& option = *row.Option;
    const std::string value = text.toStdString();
    std::string hint;
    if (option.IsFlag()) {
        // A flag's hints are ordered off, then on.
        const size_t at = value == kExportFlagOn ? 1 : 0;
        hint = at < option.ChoiceHints.size() ? option.ChoiceHints[at] : "";
    } else if (const auto found = std::find(option.Choices.begin(), option.Choices.end(), value);
               found != option.Choices.end()) {
        // ChoiceHints runs parallel to Choices; a choice beyond its end gets an empty hint.
        const auto at = static_cast<size_t>(found - option.Choices.begin());
        hint = at < option.ChoiceHints.size() ? option.ChoiceHints[at] : "";
    } else {
        hint = option.OtherHint;
    }
    row.Hint->setText(ToQt(hint));
}

ExportSettings ExportChoices::Settings() const
{
    ExportSettings settings;
    for (const Row& row : rows_)
        settings[row.Option->Name] = row.Value;
    return settings;
}

void ExportChoices::SetSettings(const ExportSettings& settings)
{
    for (Row& row : rows_) {
        const auto given = settings.find(row.Option->Name);
        if (given == settings.end())
            continue;
        const QString value = ToQt(given->second);
        // The widget is set rather than row.Value, so that its signal brings the value through
        // Take; Changed is emitted for each row whose stored value differs.
        if (row.Flag)
            row.Flag->setChecked(given->second == kExportFlagOn);
        else if (row.Selector)
            row.Selector->setCurrentText(value);
    }
}

bool AskExportChoices(QWidget* parent, const ExportFormat& format, ExportSettings& settings)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("DialogExportChoices"));
    dialog.setWindowTitle(ToQt(format.DialogTitle));
    auto* layout = new QVBoxLayout(&dialog);
    auto* choices = new ExportChoices(format, &dialog);
    choices->SetSettings(settings);
    layout->addWidget(choices);
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("Export\u2026"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The caller's settings are written only after acceptance, so cancelling leaves them as they
    // were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = choices->Settings();
    return true;
}

// Reads the label itself, so the answer matches the text in the selector, even one not taken.
QString ExportChoices::HintOf(const std::string& option) const
{
    for (const Row& row : rows_)
        if (row.Option->Name == option)
            return row.Hint->text();
    return {};
}

}  // namespace zr7
