#include "ui/ControlBindings.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>

#include "ui/KeptConnection.h"
#include "ui/QtText.h"

namespace zr7 {

namespace {

// Shows the model in the widget now and on every change the model tells;
// the model forgets the view when the widget goes.
template <typename Widget, typename Model, typename Show>
void Attach(Widget& widget, Model& model, Show show)
{
    QPointer<Widget> guard(&widget);
    const auto update = [guard, &model, show] {
        if (!guard)
            return;
        const QSignalBlocker block(guard.data());
        guard->setEnabled(model.Enabled());
        show(*guard, model);
    };
    KeepWhileAlive(widget, model.OnViewChange.Connect(update));
    update();
}

}  // namespace

void BindSlider(QScrollBar& bar, Slider& model, Actor actor)
{
    bar.setOrientation(Qt::Horizontal);
    bar.setRange(model.Min(), model.Max());
    bar.setSingleStep(1);
    bar.setPageStep(1);
    bar.setTracking(true);
    // A scroll bar's keys move its content, so Right lowers its value; as a
    // slider, Right, Up and Page Up move toward "+", the maximum, as the
    // label above it shows, and the wheel turned up does too.
    bar.setInvertedControls(false);
    Attach(bar, model, [](QScrollBar& widget, Slider& slider) { widget.setValue(slider.Position()); });
    QObject::connect(&bar, &QScrollBar::valueChanged, [&model, actor](int value) {
        if (value != model.Position())
            RunWith(actor, [&model, value] { model.SetPosition(value); });
    });
}

void BindEdit(QLineEdit& edit, EditField& model, Actor actor)
{
    Attach(edit, model, [](QLineEdit& widget, EditField& field) {
        const QString text = ToQt(field.Text());
        if (widget.text() != text)
            widget.setText(text);
    });
    QObject::connect(&edit, &QLineEdit::textEdited, [&edit, &model, actor](const QString& text) {
        const std::string value = KeepSingleLine(edit, text).toStdString();
        RunWith(actor, [&model, &value] { model.SetText(value); });
    });
}

QString KeepSingleLine(QLineEdit& edit, const QString& text)
{
    qsizetype lineBreak = text.indexOf(QLatin1Char('\n'));
    const qsizetype carriageReturn = text.indexOf(QLatin1Char('\r'));
    if (lineBreak < 0 || (carriageReturn >= 0 && carriageReturn < lineBreak))
        lineBreak = carriageReturn;
    if (lineBreak < 0)
        return text;
    // What was inserted ends at the caret: drop it from the line break on.
    const qsizetype insertedEnd = std::max<qsizetype>(edit.cursorPosition(), lineBreak);
    const QString single = text.left(lineBreak) + text.mid(insertedEnd);
    const QSignalBlocker blocker(edit);
    edit.setText(single);
    edit.setCursorPosition(static_cast<int>(lineBreak));
    return KeepSingleLine(edit, single);
}

void BindMemo(QPlainTextEdit& memo, EditField& model)
{
    memo.setReadOnly(true);
    Attach(memo, model, [](QPlainTextEdit& widget, EditField& field) {
        const QString text = ToQt(field.Text());
        if (widget.toPlainText() != text)
            widget.setPlainText(text);
    });
}

void BindCheckBox(QCheckBox& box, CheckBox& model, Actor actor)
{
    Attach(box, model, [](QCheckBox& widget, CheckBox& check) { widget.setChecked(check.Checked()); });
    // clicked comes from the user only (mouse or space key).
    QObject::connect(&box, &QCheckBox::clicked, [&model, actor](bool checked) {
        RunWith(actor, [&model, checked] { model.SetChecked(checked); });
    });
}

void BindComboBox(QComboBox& combo, ComboBox& model, Actor actor)
{
    {
        const QSignalBlocker block(&combo);
        combo.clear();
        for (const std::string& item : model.Items())
            combo.addItem(ToQt(item));
    }
    Attach(combo, model, [](QComboBox& widget, ComboBox& selector) {
        if (widget.currentIndex() != selector.ItemIndex())
            widget.setCurrentIndex(selector.ItemIndex());
    });
    // activated comes from the user only: a pick from the list, a key or the wheel.
    QObject::connect(&combo, &QComboBox::activated, [&model, actor](int index) {
        RunWith(actor, [&model, index] { model.UserPick(index); });
    });
}

void BindPageControl(QTabWidget& tabs, PageControl& model, Actor actor)
{
    Attach(tabs, model, [](QTabWidget& widget, PageControl& pages) {
        if (widget.currentIndex() != pages.TabIndex())
            widget.setCurrentIndex(pages.TabIndex());
    });
    QObject::connect(&tabs, &QTabWidget::currentChanged, [&model, actor](int index) {
        if (index >= 0 && index != model.TabIndex())
            RunWith(actor, [&model, index] { model.UserSelectPage(index); });
    });
}

}  // namespace zr7
