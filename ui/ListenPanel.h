#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>

#include "audio/AudioOutput.h"
#include "audio/MidiMessages.h"
#include "core/Signal.h"
#include "sound/ListenSession.h"
#include "ui/ListenPanelLayout.h"

class QSocketNotifier;

namespace zr7 {

class DesignerForm;
class FeatureSettings;

// Whether the panel was shown when the window last closed (shown at the
// first start), and keeping that choice, in the window's feature settings.
bool ListenPanelShownAtStart(const FeatureSettings& settings);
void KeepListenPanelShown(FeatureSettings& settings, bool shown);

// The listening panel beside the window's tables and graph: the keyboard,
// the registration, the sets to hear and compare, the run, the volume and
// the output, bound to a ListenSession on the designer's state, and the
// evenness curve of both sets. It follows the levels after every action of
// the window (DesignerForm::AfterAction), so that held keys and the curve
// change within the event that changed them; a level being typed is heard
// once the typing pauses or the editor closes, never each keystroke's
// partial value. Keys held by the mouse, the computer keyboard or Hold keep
// sounding whatever the user does in the window meanwhile.
// The audio output is opened the first time the panel sounds, never before,
// on the output's own thread: the window never waits for it, and a key
// pressed meanwhile sounds once it plays. Without one the panel says so on
// its status line and works on silently. When nothing has sounded for
// kPauseAfterSilence and no run plays, the panel stops looking and the
// output pauses; the next key starts it again. The devices' controls (the
// JACK ports' connection, the MIDI input's line) are made and the MIDI
// input opens just after the panel's first frame, from the event loop; its
// keys sound like the strip's and show on it, its controllers move the
// drawbars and the volume. The panel's controls are made when it is first shown, so that a
// window that starts with it hidden costs no more than one without it.
class ListenPanel : public QWidget {
    Q_OBJECT

public:
    // How often the panel looks at the output and the run while it sounds.
    static constexpr int kPollMilliseconds = 25;
    // A failed output is tried again at a key or run no sooner than this.
    static constexpr std::chrono::milliseconds kRetryAfter{2000};
    // The output pauses after this long in silence.
    static constexpr std::chrono::seconds kPauseAfterSilence{3};
    // A level being typed is heard after this long without a keystroke.
    static constexpr int kTypingPauseMilliseconds = 300;

    // bindActions binds the panel's buttons that are user actions of the
    // window, once they are made; the output chosen is kept in settings.
    ListenPanel(DesignerForm& form, std::function<void(QWidget&)> bindActions, FeatureSettings& settings,
                QWidget* parent = nullptr);
    ~ListenPanel() override;

    // Makes the panel's controls and binds them; once.
    void Build();
    bool Built() const { return built_; }

    ListenSession& Session() { return session_; }
    AudioOutput& Output() { return output_; }
    // Whether the export's line beside its button shows the note whole, in
    // its lines; false while the panel is hidden.
    bool ShowsExportNoteWhole(const QString& note) const;

signals:
    // The user asked to hide the panel (its edge button).
    void hideRequested();
    // The user asked for the keys' help ("?").
    void helpRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RestoreKept();
    void BindKeyboard();
    void BindRegistration();
    void BindSets();
    void BindPlayback();
    void BindDevices();
    // A click on one of the panel's buttons, drawbars or selectors leaves
    // the keyboard focus on the keyboard, so that it keeps playing.
    void KeepKeyboardFocus();
    void KeepKeyboardFocus(const std::vector<QWidget*>& clicked);

    void Start();
    void AfterWindowAction();
    void FollowLevels();
    void ShowEvenness();
    void ShowHearSetName();
    void ShowRegistration();
    void ShowLaw();
    void ShowSounding();
    void ShowOutputChoices();
    void OfferJackWhileItRuns();

    void KeyDown(int key);
    void KeyUp(int key);
    void AllOff();
    // Lets go of the keys held by the mouse, the computer keyboard and Hold,
    // and stops a run; the MIDI keys stay.
    void ReleaseWindowKeys();
    void PlayRun(bool play);
    // Asks for the output to play: opens it the first time the panel sounds
    // (and again after it was lost or none opened, at most every
    // kRetryAfter), resumes it after a pause. False while there is none.
    bool StartOutput();
    void WatchOutput();
    void TakeOutputStatus();
    void ChooseOutput(int index);
    void Poll();
    void OpenMidi();
    void FollowMidi(const MidiCommand* commands, size_t count);

    DesignerForm& form_;
    std::function<void(QWidget&)> bindActions_;
    FeatureSettings& settings_;
    bool built_ = false;
    ListenWidgets w_;
    ListenSession session_;
    AudioOutput output_;
    QTimer poll_;
    QTimer typingPause_;
    bool typed_ = false;  // the action running is a keystroke in a level cell
    std::vector<Connection> windowFollowers_;
    AudioOutputChoice outputChoice_ = AudioOutputChoice::Default;
    bool outputChoiceRead_ = false;
    // As the output last said, or asked since: Opening after a Start.
    AudioOutput::State outputState_ = AudioOutput::State::Closed;
    bool outputFailed_ = false;
    // Whether the output open is JACK, and not the default output in its place.
    bool playingOnJack_ = false;
    uint64_t limiterActionsSeen_ = 0;
    std::chrono::steady_clock::time_point failedAt_{};
    bool painted_ = false;
    // Made at the first Start; goes before the output it watches.
    std::unique_ptr<QSocketNotifier> outputReady_;
};

}  // namespace zr7
