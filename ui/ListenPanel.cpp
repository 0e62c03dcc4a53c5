#include "ui/ListenPanel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <algorithm>
#include <cmath>
#include <array>

#include "application/FeatureSettings.h"
#include "ui/DesignerForm.h"
#include "ui/EvennessCurve.h"
#include "ui/DrawbarBank.h"
#include "ui/KeyboardStrip.h"
#include "ui/LevelLight.h"
#include "ui/MeasureControls.h"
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
constexpr std::string_view kDefaultValue = "default";
constexpr std::string_view kJackValue = "jack";
constexpr std::string_view kShownKey = "panel";
constexpr std::string_view kShownValue = "shown";
constexpr std::string_view kHiddenValue = "hidden";

QString SetName(int set)
{
    return set >= 0 && set < kSetCount ? ToQt(kListenSetNames[set]) : QString();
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
      output_([sound = &session_.Sound()](float* out, int frames) { sound->Render(out, frames); })
{
    NameListenPanel(*this);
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
        // The controls go after this object's members: none may reach them.
        for (QObject* child : findChildren<QObject*>())
            child->disconnect(this);
    }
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
    const int hear = settings_.ChoiceOr(kHearKey, {"window", "1955", "1961", "1972", "recap", "test"}, 0);
    session_.SetHearSetChoice(hear == 0 ? kWindowSet : hear - 1);
    w_.HearSet->setCurrentIndex(hear);
    session_.SetCompareSet(settings_.ChoiceOr(kCompareKey, {"1955", "1961", "1972", "recap", "test"}, session_.CompareSet()));
    w_.Hold->setChecked(settings_.BoolOr(kHoldKey, false));
    w_.Keyboard->SetHold(w_.Hold->isChecked());
    w_.Volume->setValue(settings_.IntOr(kVolumeKey, w_.Volume->value(), w_.Volume->minimum(), w_.Volume->maximum()));
    w_.NoteLength->setValue(
        settings_.DoubleOr(kNoteKey, w_.NoteLength->value(), w_.NoteLength->minimum(), w_.NoteLength->maximum()));
    session_.SetLaw(settings_.ChoiceOr(kLawKey, {"organ", "linear"}, 0) == 1 ? DrawbarLaw::Linear : DrawbarLaw::Organ);
}

void ListenPanel::BindSets()
{
    connect(w_.HearSet, &QComboBox::activated, this, [this](int index) {
        session_.SetHearSetChoice(index == 0 ? kWindowSet : index - 1);
        settings_.SetText(kHearKey, index == 0 ? kKeptHearSets[0] : KeptSetName(index - 1));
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

void ListenPanel::KeepKeyboardFocus()
{
    std::vector<QWidget*> clicked = {w_.Hold,       w_.AllOff,  w_.HearA,  w_.HearB,  w_.PlayRun,
                                     w_.HearSet,    w_.CompareSet, w_.Presets, w_.Volume, w_.Output,
                                     w_.DrawbarLaw, w_.Hide,    w_.Help};
    clicked.push_back(w_.Drawbars);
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
    const QString a = QStringLiteral("A ") + SetName(session_.HearSet());
    const QString b = QStringLiteral("B ") + SetName(session_.CompareSet());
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
    const QString name = SetName(session_.WindowSet()) + QStringLiteral(" (the window's set)");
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
    const QString text = ToQt(RegistrationText(registration));
    if (w_.Registration->text() != text && !(w_.Registration->hasFocus() && w_.Registration->text().size() < 9))
        w_.Registration->setText(text);
    w_.Presets->setCurrentIndex(w_.Presets->findText(text));
}

void ListenPanel::ShowSounding()
{
    uint64_t keys = 0;
    for (int key = 0; key < kKeyCount; ++key) {
        if (session_.KeyHeld(key))
            keys |= uint64_t{1} << key;
    }
    const int runKey = session_.RunKey();
    const bool running = session_.RunPlaying() && output_.IsOpen();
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
    EnsureSounding();
    session_.PressKey(key);
    ShowSounding();
}

void ListenPanel::KeyUp(int key)
{
    session_.ReleaseKey(key);
    ShowSounding();
}

void ListenPanel::AllOff()
{
    w_.Keyboard->ReleaseAll();
    session_.ReleaseAllKeys();
    session_.StopRun();
    ShowSounding();
}

void ListenPanel::PlayRun(bool play)
{
    if (play && EnsureSounding())
        session_.StartRun(w_.NoteLength->value());
    else
        session_.StopRun();
    ShowSounding();
}

bool ListenPanel::EnsureSounding()
{
    if (output_.IsOpen())
        return true;
    if (outputFailed_ && std::chrono::steady_clock::now() - failedAt_ < kRetryAfter)
        return false;
    OpenOutput();
    return output_.IsOpen();
}

void ListenPanel::OpenOutput()
{
    const bool opened = output_.Open(outputChoice_);
    outputFailed_ = !opened;
    if (!opened) {
        failedAt_ = std::chrono::steady_clock::now();
        w_.AudioStatus->setText(ToQt(kNoOutput));
        return;
    }
    QString status = QStringLiteral("%1, %2 frames").arg(ToQt(output_.OutputName())).arg(output_.BufferFrames());
    if (outputChoice_ == AudioOutputChoice::Jack && output_.OutputName() != "JACK")
        status = QStringLiteral("No JACK: ") + status;
    w_.AudioStatus->setText(status);
    poll_.start();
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
// when the user opens the selector: looking for a server loads the audio
// libraries, which nothing else does before the first sound.
void ListenPanel::OfferJackWhileItRuns()
{
    if (auto* model = qobject_cast<QStandardItemModel*>(w_.Output->model()))
        model->item(1)->setEnabled(outputChoice_ == AudioOutputChoice::Jack || output_.JackServerRuns());
}

void ListenPanel::ChooseOutput(int index)
{
    const AudioOutputChoice choice = index == 1 ? AudioOutputChoice::Jack : AudioOutputChoice::Default;
    if (choice == outputChoice_)
        return;
    outputChoice_ = choice;
    settings_.SetText(kOutputKey, choice == AudioOutputChoice::Jack ? kJackValue : kDefaultValue);
    if (output_.IsOpen() || outputFailed_)
        OpenOutput();
}

void ListenPanel::Poll()
{
    if (output_.CheckLost()) {
        // A run cannot go on without the output: it stops, and its button
        // comes up.
        session_.StopRun();
        outputFailed_ = true;
        failedAt_ = std::chrono::steady_clock::now();
        w_.AudioStatus->setText(ToQt(kNoOutput));
    }
    // The limiter acted: what is heard is softer than the taper.
    const uint64_t limited = session_.Sound().LimiterActions();
    if (limited != limiterActionsSeen_) {
        limiterActionsSeen_ = limited;
        w_.ClipLight->Flash();
    }
    ShowSounding();
    if (!output_.IsOpen())
        poll_.stop();
}

}  // namespace zr7
