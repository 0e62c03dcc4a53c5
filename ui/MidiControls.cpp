/*
 * Connects a chosen MIDI source to the designer's input and hands on what is played. The input
 * reports through two descriptors, each watched by a QSocketNotifier: TakeCommands empties the one
 * and emits the commands, TakeStatus stores the other's report in status_ and brings the controls
 * up to date. choices_ is what the user wants and status_ what the input last said; the source
 * list, the automatic connection and the line are worked out from the two. The input is made at
 * the first Open with the switch on, and switching off closes it without destroying it.
 */
#include "ui/MidiControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QSocketNotifier>
#include <algorithm>

#include "ui/ListenPanelLayout.h"
#include "ui/QtText.h"
#include "ui/SelectorBox.h"
#include "ui/WindowLayout.h"

namespace zr7 {

namespace {

// Six pixels after the channel box, which ends at 244 + 96 = 340.
constexpr int kLineX = 346;
// Where the source box begins: the line takes the place of both boxes when they are hidden.
constexpr int kWideLineX = 50;
constexpr size_t kBatch = 256;
// The switch's hint while the input has no port of its own.
constexpr const char* kSwitchHint =
    "MIDI input on or off: a keyboard plays the keys, drawbars (CC 70-78) and volume (CC 7)";

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

QString Joined(const std::vector<std::string>& names)
{
    QStringList list;
    for (const std::string& name : names)
        list.append(ToQt(name));
    return list.join(QStringLiteral(", "));
}

}  // namespace

MidiControls::MidiControls(QWidget* parent) : QWidget(parent)
{
    switch_ = Place(new QCheckBox(QStringLiteral("MIDI"), this), "CheckBoxMidi", 0, 3, 48, 18, kSwitchHint);
    // Set before toggled is connected, so making the widget does not run Switch.
    switch_->setChecked(choices_.On);
    sources_ = Place(new SelectorBox(this), "ComboBoxMidiSource", 50, 1, 190, 21,
                     "The MIDI source connected to the designer's MIDI input");
    sources_->addItem(QStringLiteral("No source"));
    channels_ = Place(new SelectorBox(this), "ComboBoxMidiChannel", 244, 1, 96, 21, "The MIDI channel heard");
    // An item's index is the channel's number, with 0 for all, so the index serves as
    // choices_.Channel without conversion.
    channels_->addItem(QStringLiteral("All channels"));
    for (int channel = 1; channel <= 16; ++channel)
        channels_->addItem(QStringLiteral("Channel %1").arg(channel));
    line_ = Place(new QLabel(this), "LabelMidiStatus", kLineX, 0, kWidth - kLineX, kHeight, "");
    line_->setTextFormat(Qt::PlainText);
    line_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    moment_.setSingleShot(true);
    moment_.setInterval(kMomentMilliseconds);
    // Each further note outside the range starts the time anew, so the count is cleared only after
    // a full interval without one.
    connect(&moment_, &QTimer::timeout, this, [this] {
        notesOutside_ = 0;
        ShowInputLine();
    });
    connect(switch_, &QCheckBox::toggled, this, [this](bool on) { Switch(on); });
    // activated comes from the user's choice and not from setCurrentIndex, so ShowSources can move
    // the selection without ending up in ChooseSource.
    connect(sources_, &QComboBox::activated, this, [this](int index) { ChooseSource(index); });
    connect(channels_, &QComboBox::activated, this, [this](int index) { ChooseChannel(index); });
    // The list is read again each time it opens.
    sources_->installEventFilter(this);
    ShowInputLine();
}

MidiControls::~MidiControls()
{
    // The input's threads stop here, before anything they report to goes.
    commandsReady_.reset();
    statusReady_.reset();
    // Goes after the notifiers, which watch descriptors obtained from it.
    input_.reset();
}

void MidiControls::SetChoices(const Choices& choices)
{
    choices_ = choices;
    // Brings a stored value into the box's range: −1 becomes 0, all channels, and 17 becomes 16.
    choices_.Channel = std::clamp(choices_.Channel, 0, 16);
    {
        // Without the blocker the change would run Switch, which emits choicesChanged and may open
        // or close the input. Setting the choices does neither; Open must follow for a switch that
        // is on.
        const QSignalBlocker blocker(switch_);
        switch_->setChecked(choices_.On);
    }
    channels_->setCurrentIndex(choices_.Channel);
    if (input_)
        input_->SetChannel(choices_.Channel);
    ShowSources();
    ShowInputLine();
}

void MidiControls::Open(HeldKeys& keys)
{
    // Kept even while the switch is off, because Switch needs it to open the input later.
    keys_ = &keys;
    if (!choices_.On)
        return;
    if (!input_) {
        input_ = std::make_unique<MidiInput>(keys);
        // The channel is given before the input opens, so the choice already holds when the first
        // notes come.
        input_->SetChannel(choices_.Channel);
        commandsReady_ = std::make_unique<QSocketNotifier>(input_->EventsFd(), QSocketNotifier::Read);
        connect(commandsReady_.get(), &QSocketNotifier::activated, this, [this] { TakeCommands(); });
        statusReady_ = std::make_unique<QSocketNotifier>(input_->StatusFd(), QSocketNotifier::Read);
        connect(statusReady_.get(), &QSocketNotifier::activated, this, [this] { TakeStatus(); });
    }
    // Calling Open again is harmless while the input is open or on its way; from any other state
    // it is opened anew.
    if (status_.Now == MidiInput::State::Open || status_.Now == MidiInput::State::Opening)
        return;
    input_->OpenWhereAvailable();
    status_.Now = MidiInput::State::Opening;
    status_.Problem.clear();
    // Makes the chosen source count as newly arrived in the first list after opening, so that it
    // is connected.
    chosenListed_ = false;
    ShowInputLine();
}

std::vector<QWidget*> MidiControls::Controls() const
{
    return {switch_, sources_, channels_};
}

QString MidiControls::LineText() const
{
    // Reads the hint because the label itself may hold the text cut short.
    return line_->property(kHintProperty).toString();
}

bool MidiControls::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on after the request, so the box still opens as usual.
    if (watched == sources_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) &&
        input_ && status_.Now == MidiInput::State::Open)
        input_->Refresh();
    return QWidget::eventFilter(watched, event);
}

// ---- The user's choices ----------------------------------------------------------

void MidiControls::Switch(bool on)
{
    choices_.On = on;
    emit choicesChanged();
    if (on) {
        // Before the first Open there are no keys to play; the choice is kept, and Open acts on
        // it.
        if (keys_ != nullptr)
            Open(*keys_);
        return;
    }
    if (input_)
        input_->Close();
    // Cleared at once without waiting for the input. Reports that still come while it closes are
    // not stored, as TakeStatus checks the switch first.
    status_ = MidiInput::Status{};
    notesOutside_ = 0;
    lostLine_.clear();
    ShowSources();
    ShowInputLine();
}

void MidiControls::ChooseSource(int index)
{
    const std::string chosen = index <= 0 ? std::string() : sources_->itemData(index).toString().toStdString();
    if (chosen == choices_.Source)
        return;
    const bool open = input_ && status_.Now == MidiInput::State::Open;
    // Only the source chosen before is let go; any other connection in status_.Connected is left
    // alone.
    if (open && !choices_.Source.empty() && Contains(status_.Connected, choices_.Source))
        input_->Disconnect(choices_.Source);
    choices_.Source = chosen;
    lostLine_.clear();
    // Lets a source that has long been in the list be connected now, as if it had just appeared.
    chosenListed_ = false;
    ConnectChosenSource();
    emit choicesChanged();
    ShowInputLine();
}

void MidiControls::ChooseChannel(int index)
{
    choices_.Channel = std::clamp(index, 0, 16);
    if (input_)
        input_->SetChannel(choices_.Channel);
    emit choicesChanged();
}

// ---- What the input says ------------------------------------------------------------

void MidiControls::TakeCommands()
{
    taken_.clear();
    MidiCommand batch[kBatch];
    for (;;) {
        const size_t count = input_->TakeEvents(batch, kBatch);
        taken_.insert(taken_.end(), batch, batch + count);
        // A batch not filled means the queue is empty: 600 commands come as 256, 256 and 88, while
        // 512 need a third, empty call.
        if (count < kBatch)
            break;
    }
    const auto outside = static_cast<uint64_t>(std::count_if(taken_.begin(), taken_.end(), [](const MidiCommand& c) {
        return c.What == MidiCommand::Kind::NoteOutside;
    }));
    if (outside > 0) {
        // Adds up until the moment ends: three notes and then two more shortly after are shown as
        // 5. The commands counted here are still handed on with the others.
        notesOutside_ += outside;
        lostLine_.clear();
        moment_.start();
        ShowInputLine();
    }
    // The pointer leads into taken_, which the next call clears, so a receiver must use or copy
    // the commands before it returns.
    if (!taken_.empty())
        emit commandsTaken(taken_.data(), taken_.size());
}

void MidiControls::TakeStatus()
{
    MidiInput::Status status = input_->TakeStatus();
    if (!choices_.On) {
        // What a closing input still reports: it has let go of its keys.
        emit keysReleased();
        return;
    }
    const bool wasOpen = status_.Now == MidiInput::State::Open;
    // Compared with the state before this report: keys are released when a source is lost or when
    // the input leaves Open, not on each report of a closed one.
    const bool released = !status.LostSources.empty() || (wasOpen && status.Now != MidiInput::State::Open);
    if (!status.LostSources.empty())
        lostLine_ = Joined(status.LostSources) + QStringLiteral(" went away");
    status_ = std::move(status);
    if (Contains(status_.Connected, choices_.Source))
        lostLine_.clear();
    ShowSources();
    ConnectChosenSource();
    ShowInputLine();
    // Sent last, when status_ and the controls already show the new state.
    if (released)
        emit keysReleased();
}

// The chosen source is connected when it appears in the list, once: a
// connection that fails is not tried again until the source comes anew.
void MidiControls::ConnectChosenSource()
{
    if (!input_ || status_.Now != MidiInput::State::Open || choices_.Source.empty())
        return;
    const bool listed = Contains(status_.Sources, choices_.Source);
    if (listed && !chosenListed_ && !Contains(status_.Connected, choices_.Source))
        input_->Connect(choices_.Source);
    // Follows the list and not the connection: a connection cut elsewhere while the source stays
    // listed is not made again.
    chosenListed_ = listed;
}

// "No source", the sources listed, and the chosen one where it is not
// listed, so that the choice stays in sight.
void MidiControls::ShowSources()
{
    std::vector<std::string> names = status_.Sources;
    if (!choices_.Source.empty() && !Contains(names, choices_.Source))
        names.push_back(choices_.Source);
    // One more than the names, for "No source" at index 0; two names need three items. A report
    // that changes no name leaves the items untouched.
    bool same = sources_->count() == static_cast<int>(names.size()) + 1;
    for (int i = 0; same && i < static_cast<int>(names.size()); ++i)
        same = sources_->itemData(i + 1).toString().toStdString() == names[static_cast<size_t>(i)];
    if (!same) {
        while (sources_->count() > 1)
            sources_->removeItem(1);
        for (const std::string& name : names)
            sources_->addItem(ToQt(name), ToQt(name));
    }
    const auto chosen = std::find(names.begin(), names.end(), choices_.Source);
    // Shifted by one for "No source": the name at position 2 is item 3.
    sources_->setCurrentIndex(choices_.Source.empty() || chosen == names.end()
                                  ? 0
                                  : static_cast<int>(chosen - names.begin()) + 1);
}

void MidiControls::ShowInputLine()
{
    // True when the switch is on but the input is closed or lost and has said why. The boxes then
    // give way to the message, wrapped over the wider place.
    const bool noInput = choices_.On && (status_.Now == MidiInput::State::Closed ||
                                         status_.Now == MidiInput::State::Lost) &&
                         !status_.Problem.empty();
    sources_->setVisible(!noInput);
    channels_->setVisible(!noInput);
    sources_->setEnabled(choices_.On && status_.Now == MidiInput::State::Open);
    // Needs no open input, unlike the source box: a channel chosen earlier is applied when the
    // input is made.
    channels_->setEnabled(choices_.On);
    line_->setWordWrap(noInput);
    // Wrapping and width are set before ShowLine, which measures the text against them.
    line_->setGeometry(noInput ? kWideLineX : kLineX, 0, kWidth - (noInput ? kWideLineX : kLineX), kHeight);
    SetHint(switch_, status_.PortName.empty()
                         ? kSwitchHint
                         : ("MIDI input on or off; other programs connect to " + status_.PortName).c_str());

    QString text;
    // The first case that fits wins: a problem hides the count of notes, the count hides a lost
    // source, and the system's name appears only when there is nothing else to say.
    if (!choices_.On || status_.Now == MidiInput::State::Opening)
        text.clear();
    else if (noInput || !status_.Problem.empty())
        text = ToQt(status_.Problem);
    else if (notesOutside_ > 0)
        text = QStringLiteral("%1 %2 outside C2\u2013C7").arg(notesOutside_).arg(notesOutside_ == 1 ? "note" : "notes");
    else if (!lostLine_.isEmpty())
        text = lostLine_;
    else if (status_.Now == MidiInput::State::Open)
        text = status_.System == MidiSystem::Jack ? QStringLiteral("JACK") : QStringLiteral("ALSA sequencer");
    ShowLine(text);
}

// Too long for its place, the line is cut with an ellipsis; the status bar
// gives it whole when the pointer rests on it.
void MidiControls::ShowLine(const QString& text)
{
    line_->setProperty(kHintProperty, text);
    // Wrapped text is left whole, since it may run over several rows.
    const QString shown =
        line_->wordWrap() ? text : QFontMetrics(line_->font()).elidedText(text, Qt::ElideRight, line_->width());
    if (line_->text() != shown)
        line_->setText(shown);
}

}  // namespace zr7
