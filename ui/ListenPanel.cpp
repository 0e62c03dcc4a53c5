#include "ui/ListenPanel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSocketNotifier>
#include <QStandardItemModel>
#include <algorithm>
#include <cmath>
#include <array>
#include <span>

#include "application/FeatureSettings.h"
#include "audio/LiveSoundOutput.h"
#include "ui/DesignerForm.h"
#include "ui/EvennessCurve.h"
#include "ui/DrawbarBank.h"
#include "ui/KeyboardStrip.h"
#include "ui/LevelLight.h"
#include "ui/MeasureControls.h"
#include "ui/MidiControls.h"
#include "ui/QtText.h"
#include "ui/WindowLayout.h"
#include "core/DesignerState.h"

namespace zr7 {

namespace {

constexpr const char* kNoOutput = "No audio output device";
// The volume slider in steps of 0.4 dB, its middle the live sound's volume
// 1 (room for ten keys at full level), its top +20 dB, its bottom off.
constexpr int kVolumeAtUnity = 50;
constexpr double kVolumeStepDb = 0.4;

double VolumeOf(int position)
{
    return position <= 0 ? 0.0 : std::pow(10.0, (position - kVolumeAtUnity) * kVolumeStepDb / 20);
}

// What the panel keeps in the window's feature settings: the output chosen,
// whether the panel is shown, and what it plays: the registration, the sets
// to hear and compare, Hold, the volume and the run's note length.
constexpr std::string_view kOutputKey = "output";
constexpr std::string_view kRegistrationKey = "registration";
constexpr std::string_view kDesignRegistration = "888000000";
constexpr std::string_view kHearKey = "hear";
constexpr std::string_view kCompareKey = "compare";
constexpr std::string_view kHoldKey = "hold";
constexpr std::string_view kVolumeKey = "volume";
constexpr std::string_view kNoteKey = "note";
constexpr std::string_view kLawKey = "drawbar-law";
// The sets as the settings name them, set 0 first; the set to hear has the
// window's before them.
constexpr std::array<std::string_view, 6> kKeptHearSets = {"window", "1955", "1961", "1972", "recap", "test"};

std::string_view KeptSetName(int set)
{
    return kKeptHearSets[static_cast<size_t>(std::clamp(set, 0, kSetCount - 1) + 1)];
}

// The index of the kept value among the names, or the fallback where it is
// none of them or none is kept.
int KeptChoice(const FeatureSettings& settings, std::string_view key, std::span<const std::string_view> names,
               int fallback)
{
    const std::string kept = settings.TextOr(key, "");
    const auto found = std::find(names.begin(), names.end(), kept);
    return found == names.end() ? fallback : static_cast<int>(found - names.begin());
}
constexpr std::string_view kDefaultValue = "default";
constexpr std::string_view kJackValue = "jack";
constexpr std::string_view kShownKey = "panel";
constexpr std::string_view kShownValue = "shown";
constexpr std::string_view kHiddenValue = "hidden";
// The devices': whether the JACK ports go to the playback ports, and the
// MIDI input on or off, its source and its channel (0 every channel).
constexpr std::string_view kJackConnectKey = "jack-connect";
constexpr std::string_view kMidiKey = "midi";
constexpr std::string_view kMidiSourceKey = "midi-source";
constexpr std::string_view kMidiChannelKey = "midi-channel";

// What plays ("PulseAudio, 256 frames", with the rate where it is not
// 48 kHz), after why the chosen output does not ("JACK: no JACK server runs
// that a client can join \u2014 PulseAudio, 256 frames"), and the audio
// libraries' last word, where they had one.
QString OutputText(const AudioOutput::Status& status)
{
    QString text = ToQt(status.Name);
    if (status.SampleRate != 0 && status.SampleRate != static_cast<unsigned>(kDefaultSampleRate))
        text += QStringLiteral(", %1 Hz").arg(status.SampleRate);
    text += QStringLiteral(", %1 frames").arg(status.BufferFrames);
    if (!status.Problem.empty())
        text = ToQt(status.Problem) + QStringLiteral(" \u2014 ") + text;
    if (!status.Messages.empty())
        text += QStringLiteral(" \u2014 ") + ToQt(status.Messages.back());
    return text;
}

// A volume controller 0 to 127 moves the slider from its bottom to its top.
int VolumePositionOf(int value, const QSlider& slider)
{
    return slider.minimum() + static_cast<int>(std::lround(value * (slider.maximum() - slider.minimum()) / 127.0));
}

QString SpreadText(const QString& name, const Evenness& evenness)
{
    QString text = name + QStringLiteral(" %1 dB").arg(evenness.SpreadDb, 0, 'f', 1);
    if (evenness.SilentKeys > 0)
        text += QStringLiteral(" (%1 silent)").arg(evenness.SilentKeys);
    return text;
}

}  // namespace

bool ListenPanelShownAtStart(const FeatureSettings& settings)
{
    return settings.TextOr(kShownKey, kShownValue) != kHiddenValue;
}

void KeepListenPanelShown(FeatureSettings& settings, bool shown)
{
    settings.SetText(kShownKey, shown ? kShownValue : kHiddenValue);
}

ListenPanel::ListenPanel(DesignerForm& form, std::function<void(QWidget&)> bindActions, FeatureSettings& settings,
                         QWidget* parent)
    : QWidget(parent),
      form_(form),
      bindActions_(std::move(bindActions)),
      settings_(settings),
      session_(form.State),
      output_(RenderLiveSound(session_.Sound()), PrepareLiveSound(session_.Sound()))
{
    NameListenPanel(*this);
    // A key from the MIDI input wakes a paused JACK output by itself.
    output_.SetWakingKeys(&session_.Sound().RealtimeKeys());
    poll_.setInterval(kPollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, [this] { Poll(); });
    typingPause_.setSingleShot(true);
    typingPause_.setInterval(kTypingPauseMilliseconds);
    connect(&typingPause_, &QTimer::timeout, this, [this] { FollowLevels(); });

    DesignerState& state = form_.State;
    windowFollowers_.push_back(form_.AfterAction.Connect([this] { AfterWindowAction(); }));
    windowFollowers_.push_back(
        state.GeneratorTable.OnSetEditText.Connect([this](int, int, const std::string&) { typed_ = true; }));
    // The editor closed: what was typed is heard now.
    windowFollowers_.push_back(state.UserGestures.Ended.Connect([this](Gesture gesture) {
        if (gesture == Gesture::CellEdit && typingPause_.isActive()) {
            typingPause_.stop();
            FollowLevels();
        }
    }));
}

ListenPanel::~ListenPanel()
{
    if (built_) {
        // The MIDI input plays the session's keys: it closes first.
        delete w_.Midi;
        w_.Midi = nullptr;
        // The controls go after this object's members: none may reach them.
        for (QObject* child : findChildren<QObject*>())
            child->disconnect(this);
    }
    outputReady_.reset();
    output_.Close();
}

void ListenPanel::Build()
{
    if (built_)
        return;
    built_ = true;
    w_ = BuildListenPanelLayout(*this);
    // Controls made under a panel already shown show only when told.
    if (isVisible()) {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->show();
    }
    SetWindowTabOrder(*window());
    RestoreKept();
    BindKeyboard();
    BindRegistration();
    BindSets();
    BindPlayback();
    KeepKeyboardFocus();
    connect(w_.Hide, &QPushButton::clicked, this, &ListenPanel::hideRequested);
    connect(w_.Help, &QPushButton::clicked, this, &ListenPanel::helpRequested);
    windowFollowers_.push_back(
        form_.ExportWritten.Connect([this](const std::string& note) { w_.ExportNote->setText(ToQt(note)); }));
    w_.Measure->Bind(form_, session_, *w_.Curve);
    if (bindActions_)
        bindActions_(*this);
}

// ---- Bindings ----------------------------------------------------------------

void ListenPanel::BindKeyboard()
{
    connect(w_.AllOff, &QPushButton::clicked, this, [this] { AllOff(); });
    connect(w_.Keyboard, &KeyboardStrip::allOff, this, [this] { AllOff(); });
    connect(w_.Hold, &QPushButton::toggled, this, [this](bool hold) {
        w_.Keyboard->SetHold(hold);
        settings_.SetBool(kHoldKey, hold);
    });
    connect(w_.Keyboard, &KeyboardStrip::keyDown, this, [this](int key) { KeyDown(key); });
    connect(w_.Keyboard, &KeyboardStrip::keyUp, this, [this](int key) { KeyUp(key); });
    connect(w_.Keyboard, &KeyboardStrip::switchSets, this,
            [this] { (w_.HearB->isChecked() ? w_.HearA : w_.HearB)->setChecked(true); });
}

void ListenPanel::BindRegistration()
{
    connect(w_.DrawbarLaw, &QComboBox::activated, this, [this](int index) {
        const DrawbarLaw law = index == 1 ? DrawbarLaw::Linear : DrawbarLaw::Organ;
        session_.SetLaw(law);
        settings_.SetText(kLawKey, DrawbarLawText(law));
        ShowLaw();
        ShowEvenness();
    });
    ShowLaw();
    connect(w_.Drawbars, &DrawbarBank::drawbarChanged, this, [this](int drawbar, int position) {
        session_.SetDrawbar(drawbar, position);
        ShowRegistration();
        ShowEvenness();
    });
    connect(w_.Registration, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const std::optional<Registration> registration = RegistrationFromText(text.toStdString())) {
            session_.SetRegistration(*registration);
            ShowRegistration();
            ShowEvenness();
        }
    });
    // Digits left unfinished give way to the registration playing.
    connect(w_.Registration, &QLineEdit::editingFinished, this, [this] { ShowRegistration(); });
    connect(w_.Presets, &QComboBox::activated, this, [this](int index) {
        if (const std::optional<Registration> registration =
                RegistrationFromText(w_.Presets->itemText(index).toStdString())) {
            session_.SetRegistration(*registration);
            ShowRegistration();
            ShowEvenness();
        }
    });
    ShowRegistration();
}

// What the panel played when the window last closed comes back; a value
// broken or out of range in the file gives way to the design value.
void ListenPanel::RestoreKept()
{
    const std::string digits = settings_.TextOr(kRegistrationKey, "");
    if (const std::optional<Registration> kept = RegistrationFromText(digits))
        session_.SetRegistration(*kept);
    const int hear = KeptChoice(settings_, kHearKey, kKeptHearSets, 0);
    session_.SetHearSetChoice(hear == 0 ? kWindowSet : hear - 1);
    w_.HearSet->setCurrentIndex(hear);
    session_.SetCompareSet(
        KeptChoice(settings_, kCompareKey, std::span(kKeptHearSets).subspan(1), session_.CompareSet()));
    w_.Hold->setChecked(settings_.BoolOr(kHoldKey, false));
    w_.Keyboard->SetHold(w_.Hold->isChecked());
    w_.Volume->setValue(settings_.IntOr(kVolumeKey, w_.Volume->value(), w_.Volume->minimum(), w_.Volume->maximum()));
    w_.NoteLength->setValue(
        settings_.DoubleOr(kNoteKey, w_.NoteLength->value(), w_.NoteLength->minimum(), w_.NoteLength->maximum()));
    session_.SetLaw(DrawbarLawFromText(settings_.TextOr(kLawKey, "")).value_or(DrawbarLaw::Organ));
}

void ListenPanel::BindSets()
{
    connect(w_.HearSet, &QComboBox::activated, this, [this](int index) {
        session_.SetHearSetChoice(index == 0 ? kWindowSet : index - 1);
        settings_.SetText(kHearKey, kKeptHearSets[static_cast<size_t>(std::clamp(index, 0, kSetCount))]);
        ShowEvenness();
    });
    w_.CompareSet->setCurrentIndex(session_.CompareSet());
    connect(w_.CompareSet, &QComboBox::activated, this, [this](int index) {
        session_.SetCompareSet(index);
        settings_.SetText(kCompareKey, KeptSetName(index));
        ShowEvenness();
    });
    connect(w_.HearB, &QPushButton::toggled, this, [this](bool hearingB) { session_.SetHearingB(hearingB); });
}

void ListenPanel::BindPlayback()
{
    connect(w_.PlayRun, &QPushButton::clicked, this, [this](bool play) { PlayRun(play); });
    connect(w_.Volume, &QSlider::valueChanged, this, [this](int position) {
        session_.SetVolume(VolumeOf(position));
        settings_.SetInt(kVolumeKey, position);
    });
    session_.SetVolume(VolumeOf(w_.Volume->value()));
    connect(w_.NoteLength, &QDoubleSpinBox::valueChanged, this,
            [this](double seconds) { settings_.SetDouble(kNoteKey, seconds); });
    connect(w_.Output, &QComboBox::activated, this, [this](int index) { ChooseOutput(index); });
}

// The devices' controls, made after the first frame: the JACK ports'
// connection, and the MIDI input with its line.
void ListenPanel::BindDevices()
{
    AddListenDeviceControls(w_);
    connect(w_.ConnectJack, &QCheckBox::toggled, this, [this](bool connect) {
        output_.SetConnectJackPorts(connect);
        settings_.SetBool(kJackConnectKey, connect);
    });
    // The output hears of the kept choice through the box's toggle.
    w_.ConnectJack->setChecked(settings_.BoolOr(kJackConnectKey, true));
    connect(w_.Midi, &MidiControls::commandsTaken, this,
            [this](const MidiCommand* commands, size_t count) { FollowMidi(commands, count); });
    connect(w_.Midi, &MidiControls::choicesChanged, this, [this] {
        const MidiControls::Choices& choices = w_.Midi->GetChoices();
        settings_.SetBool(kMidiKey, choices.On);
        settings_.SetText(kMidiSourceKey, choices.Source);
        settings_.SetInt(kMidiChannelKey, choices.Channel);
    });
    connect(w_.Midi, &MidiControls::keysReleased, this, [this] { ShowSounding(); });
    std::vector<QWidget*> clicked = w_.Midi->Controls();
    clicked.push_back(w_.ConnectJack);
    KeepKeyboardFocus(clicked);
    SetWindowTabOrder(*window());
}

void ListenPanel::KeepKeyboardFocus()
{
    std::vector<QWidget*> clicked = {w_.Hold,       w_.AllOff,  w_.HearA,  w_.HearB,  w_.PlayRun,
                                     w_.HearSet,    w_.CompareSet, w_.Presets, w_.Volume, w_.Output,
                                     w_.DrawbarLaw, w_.Hide,    w_.Help};
    clicked.push_back(w_.Drawbars);
    KeepKeyboardFocus(clicked);
}

void ListenPanel::KeepKeyboardFocus(const std::vector<QWidget*>& clicked)
{
    for (QWidget* widget : clicked) {
        // Reached by Tab, never by a click.
        widget->setFocusPolicy(Qt::TabFocus);
        widget->installEventFilter(this);
    }
}

bool ListenPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (built_ && watched == w_.Output && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        OfferJackWhileItRuns();
    if (event->type() == QEvent::MouseButtonPress && built_ && watched != w_.Keyboard)
        w_.Keyboard->setFocus(Qt::MouseFocusReason);
    return QWidget::eventFilter(watched, event);
}

// ---- Following the window ---------------------------------------------------------

void ListenPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Build();
    Start();
    ShowOutputChoices();
}

// The devices' controls are made and the MIDI input opens once the first
// frame with the panel is painted, from the event loop: a start-up never
// waits for them.
void ListenPanel::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (painted_ || !built_)
        return;
    painted_ = true;
    QTimer::singleShot(0, this, [this] { OpenMidi(); });
}

// Nothing of the panel costs anything before it is first shown.
void ListenPanel::Start()
{
    if (session_.Started())
        return;
    session_.Start();
    ShowEvenness();
}

// A level being typed is heard when the typing pauses or the editor closes;
// every other action within its event.
void ListenPanel::AfterWindowAction()
{
    const bool typed = typed_;
    typed_ = false;
    if (typed && form_.State.UserGestures.IsOpen(Gesture::CellEdit)) {
        typingPause_.start();
        return;
    }
    typingPause_.stop();
    FollowLevels();
}

void ListenPanel::FollowLevels()
{
    if (session_.FollowTables())
        ShowEvenness();
}

void ListenPanel::ShowEvenness()
{
    if (!session_.Started())
        return;
    ShowHearSetName();
    const QString a = QStringLiteral("A ") + ListenSetName(session_.HearSet());
    const QString b = QStringLiteral("B ") + ListenSetName(session_.CompareSet());
    w_.Curve->SetCurves(session_.HearEvenness().Levels, a, session_.CompareEvenness().Levels, b);
    w_.Spread->setText(QStringLiteral("Spread (loudest - softest key): ") + SpreadText(a, session_.HearEvenness()) +
                       QStringLiteral(", ") + SpreadText(b, session_.CompareEvenness()));
}

// The law the drawbars sound with, named under them and in its selector.
void ListenPanel::ShowLaw()
{
    const bool linear = session_.Law() == DrawbarLaw::Linear;
    w_.DrawbarLaw->setCurrentIndex(linear ? 1 : 0);
    w_.Drawbars->SetLawText(linear ? QStringLiteral("linear, position / 8") : QStringLiteral("-3 dB a step"));
}

// The set heard by default is named as the window's set it is now.
void ListenPanel::ShowHearSetName()
{
    const QString name = ListenSetName(session_.WindowSet()) + QStringLiteral(" (the window's set)");
    if (w_.HearSet->itemText(0) != name)
        w_.HearSet->setItemText(0, name);
}

void ListenPanel::ShowRegistration()
{
    const Registration& registration = session_.GetRegistration();
    // Kept once it is other than what the file gives now.
    const std::string digits = RegistrationText(registration);
    if (settings_.TextOr(kRegistrationKey, kDesignRegistration) != digits)
        settings_.SetText(kRegistrationKey, digits);
    w_.Drawbars->SetPositions(registration.Positions);
    const QString text = ToQt(digits);
    if (w_.Registration->text() != text && !(w_.Registration->hasFocus() && w_.Registration->text().size() < 9))
        w_.Registration->setText(text);
    w_.Presets->setCurrentIndex(w_.Presets->findText(text));
}

void ListenPanel::ShowSounding()
{
    uint64_t keys = session_.Sound().RealtimeKeys().Bits();
    for (int key = 0; key < kKeyCount; ++key) {
        if (session_.KeyHeld(key))
            keys |= uint64_t{1} << key;
    }
    const int runKey = session_.RunKey();
    const bool outputWanted = outputState_ == AudioOutput::State::Opening ||
                              outputState_ == AudioOutput::State::Playing ||
                              outputState_ == AudioOutput::State::Paused;
    const bool running = session_.RunPlaying() && outputWanted;
    if (running && runKey >= 0)
        keys |= uint64_t{1} << runKey;
    w_.Keyboard->SetSounding(keys);
    w_.Curve->SetRunKey(running ? runKey : -1);
    if (w_.PlayRun->isChecked() != running)
        w_.PlayRun->setChecked(running);
}

// ---- Sound --------------------------------------------------------------------------

void ListenPanel::KeyDown(int key)
{
    session_.PressKey(key);
    StartOutput();
    ShowSounding();
}

void ListenPanel::KeyUp(int key)
{
    session_.ReleaseKey(key);
    ShowSounding();
}

bool ListenPanel::ShowsExportNoteWhole(const QString& note) const
{
    const QLabel* line = w_.ExportNote;
    if (line == nullptr || !line->isVisibleTo(window()) || !isVisible())
        return false;
    const QRect room(0, 0, line->width(), 1 << 20);
    return line->fontMetrics().boundingRect(room, Qt::TextWordWrap, note).height() <= line->height();
}

void ListenPanel::AllOff()
{
    session_.Sound().RealtimeKeys().ReleaseAll();
    ReleaseWindowKeys();
}

void ListenPanel::ReleaseWindowKeys()
{
    w_.Keyboard->ReleaseAll();
    session_.ReleaseAllKeys();
    session_.StopRun();
    ShowSounding();
}

void ListenPanel::PlayRun(bool play)
{
    if (play && StartOutput())
        session_.StartRun(w_.NoteLength->value());
    else
        session_.StopRun();
    ShowSounding();
}

bool ListenPanel::StartOutput()
{
    using State = AudioOutput::State;
    if ((outputState_ == State::Closed || outputState_ == State::Lost) && outputFailed_ &&
        std::chrono::steady_clock::now() - failedAt_ < kRetryAfter)
        return false;
    WatchOutput();
    output_.Start(outputChoice_);
    outputState_ = outputState_ == State::Closed || outputState_ == State::Lost ? State::Opening : State::Playing;
    if (!poll_.isActive())
        poll_.start();
    return true;
}

// The output's thread tells the panel through a descriptor, watched from
// the first use on.
void ListenPanel::WatchOutput()
{
    if (outputReady_)
        return;
    outputReady_ = std::make_unique<QSocketNotifier>(output_.ReadyFd(), QSocketNotifier::Read);
    connect(outputReady_.get(), &QSocketNotifier::activated, this, [this] { TakeOutputStatus(); });
}

void ListenPanel::TakeOutputStatus()
{
    using State = AudioOutput::State;
    const AudioOutput::Status status = output_.TakeStatus();
    if (auto* model = qobject_cast<QStandardItemModel*>(w_.Output->model()))
        model->item(1)->setEnabled(outputChoice_ == AudioOutputChoice::Jack || status.JackServerRuns);
    // A Start asked since this status was published is still on its way.
    if (outputState_ == State::Opening && status.Now == State::Closed && status.Problem.empty())
        return;
    outputState_ = status.Now;
    switch (status.Now) {
    case State::Playing:
    case State::Paused:
        outputFailed_ = false;
        playingOnJack_ = status.Name == "JACK";
        w_.AudioStatus->setText(OutputText(status));
        // A MIDI input that found no system finds JACK's now.
        if (status.Name == "JACK" && w_.Midi != nullptr)
            w_.Midi->Open(session_.Sound().RealtimeKeys());
        break;
    case State::Lost:
    case State::Closed:
        if (status.Problem.empty())
            break;
        // Nothing plays: a run cannot go on, and its button comes up.
        session_.StopRun();
        outputFailed_ = true;
        failedAt_ = std::chrono::steady_clock::now();
        w_.AudioStatus->setText(ToQt(kNoOutput));
        SetHint(w_.AudioStatus, status.Problem.c_str());
        poll_.stop();
        break;
    case State::Opening:
        break;
    }
    ShowSounding();
}

void ListenPanel::ShowOutputChoices()
{
    if (!outputChoiceRead_) {
        outputChoiceRead_ = true;
        const bool jack = settings_.ChoiceOr(kOutputKey, {kDefaultValue, kJackValue}, 0) == 1;
        outputChoice_ = jack ? AudioOutputChoice::Jack : AudioOutputChoice::Default;
        w_.Output->setCurrentIndex(jack ? 1 : 0);
    }
}

// JACK is offered while its server runs (or while it is the choice). Asked
// when the user opens the selector, and answered a moment later, as the
// list shows: looking for a server loads the audio libraries, which
// nothing else does before the first sound.
void ListenPanel::OfferJackWhileItRuns()
{
    WatchOutput();
    output_.CheckJackServer();
}

void ListenPanel::ChooseOutput(int index)
{
    const AudioOutputChoice choice = index == 1 ? AudioOutputChoice::Jack : AudioOutputChoice::Default;
    if (choice == outputChoice_) {
        // "JACK" chosen again while the default output plays in its place:
        // JACK is tried again now, as at a key.
        if (choice == AudioOutputChoice::Jack && !playingOnJack_ &&
            (outputState_ == AudioOutput::State::Playing || outputState_ == AudioOutput::State::Paused))
            StartOutput();
        return;
    }
    outputChoice_ = choice;
    settings_.SetText(kOutputKey, choice == AudioOutputChoice::Jack ? kJackValue : kDefaultValue);
    if (outputState_ != AudioOutput::State::Closed || outputFailed_) {
        outputFailed_ = false;
        StartOutput();
    }
}

void ListenPanel::Poll()
{
    // The limiter acted: what is heard is softer than the taper.
    const uint64_t limited = session_.Sound().LimiterActions();
    if (limited != limiterActionsSeen_) {
        limiterActionsSeen_ = limited;
        w_.ClipLight->Flash();
    }
    ShowSounding();
    // Silent for a while, the output pauses, and the panel stops looking
    // until the next sound.
    const LiveSound& sound = session_.Sound();
    if (outputState_ == AudioOutput::State::Playing && sound.Silent() && !session_.RunPlaying() &&
        sound.SilentFrames() >= kPauseAfterSilence.count() * sound.SampleRate()) {
        output_.Pause();
        outputState_ = AudioOutput::State::Paused;
        poll_.stop();
    }
}

// ---- MIDI -------------------------------------------------------------------------------

// A value out of range or not understood in the settings is the default:
// MIDI on, no source, every channel.
void ListenPanel::OpenMidi()
{
    BindDevices();
    MidiControls::Choices kept;
    kept.On = settings_.BoolOr(kMidiKey, true);
    kept.Source = settings_.TextOr(kMidiSourceKey, "");
    kept.Channel = settings_.IntOr(kMidiChannelKey, 0, 0, 16);
    w_.Midi->SetChoices(kept);
    w_.Midi->Open(session_.Sound().RealtimeKeys());
}

// The keys have sounded already; the panel shows them, and follows the
// controllers as the user's own moves of the drawbars and the volume.
void ListenPanel::FollowMidi(const MidiCommand* commands, size_t count)
{
    using Kind = MidiCommand::Kind;
    bool keyDown = false;
    // The drawbars moved in the batch, set in one rebuild of the sound.
    bool drawbarsMoved = false;
    Registration drawbars = session_.GetRegistration();
    int volume = -1;
    for (size_t i = 0; i < count; ++i) {
        const MidiCommand& command = commands[i];
        switch (command.What) {
        case Kind::KeyDown:
            keyDown = true;
            break;
        case Kind::Drawbar:
            // As SetDrawbar: a drawbar the manual does not have is passed
            // over, a position beyond 8 is clamped when it is set.
            if (command.Index < kManualDrawbarCount)
                drawbars.Positions[command.Index] = command.Value;
            drawbarsMoved = true;
            break;
        case Kind::Volume:
            volume = command.Value;
            break;
        case Kind::AllOff:
            // The MIDI thread has let go of its keys already, where the
            // message stood among the notes; a note that followed it holds.
            ReleaseWindowKeys();
            break;
        case Kind::KeyUp:
        case Kind::NoteOutside:
        case Kind::None:
            break;
        }
    }
    if (drawbarsMoved)
        session_.SetRegistration(drawbars);
    if (keyDown && session_.Sound().RealtimeKeys().Bits() != 0)
        StartOutput();
    if (drawbarsMoved) {
        ShowRegistration();
        ShowEvenness();
    }
    if (volume >= 0)
        w_.Volume->setValue(VolumePositionOf(volume, *w_.Volume));
    ShowSounding();
}

}  // namespace zr7
