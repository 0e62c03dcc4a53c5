#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>

#include "audio/AudioOutput.h"
#include "core/Signal.h"
#include "sound/ListenSession.h"
#include "ui/ListenPanelLayout.h"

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
// The audio output is opened the first time the panel sounds, never before;
// without one the panel says so on its status line and works on silently.
// Its controls are made when it is first shown, so that a window that
// starts with it hidden costs no more than one without it.
class ListenPanel : public QWidget {
    Q_OBJECT

public:
    // How often the panel looks at the output and the run while it sounds.
    static constexpr int kPollMilliseconds = 25;
    // A failed output is tried again at a key or run no sooner than this.
    static constexpr std::chrono::milliseconds kRetryAfter{2000};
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

signals:
    // The user asked to hide the panel (its edge button).
    void hideRequested();
    // The user asked for the keys' help ("?").
    void helpRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RestoreKept();
    void BindKeyboard();
    void BindRegistration();
    void BindSets();
    void BindPlayback();
    // A click on one of the panel's buttons, drawbars or selectors leaves
    // the keyboard focus on the keyboard, so that it keeps playing.
    void KeepKeyboardFocus();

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
    void PlayRun(bool play);
    // Opens the output the first time the panel sounds (and again after it
    // was lost, at most every kRetryAfter); false while there is none.
    bool EnsureSounding();
    void OpenOutput();
    void ChooseOutput(int index);
    void Poll();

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
    bool outputFailed_ = false;
    uint64_t limiterActionsSeen_ = 0;
    std::chrono::steady_clock::time_point failedAt_{};
};

}  // namespace zr7
