#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>

#include "audio/AudioOutput.h"
#include "core/Signal.h"
#include "sound/ListenSession.h"
#include "ui/ListenLayout.h"

class QTabWidget;

namespace zr7 {

class DesignerForm;

// The "Listen" page: the keyboard, the registration, the sets to hear and
// compare, the run, the volume and the output, bound to a ListenSession on
// the designer's state, and the evenness curve of both sets. It follows the
// levels after every action of the window (DesignerForm::AfterAction), so
// that held keys and the curve change within the event that changed them.
// The audio output is opened the first time the page sounds, never before;
// without one the page says so on its status line and works on silently.
// Its controls are made when it is first shown, so that a start-up costs
// no more than it did without the page.
class ListenPage : public QWidget {
    Q_OBJECT

public:
    // How often the page looks at the output and the run while it sounds.
    static constexpr int kPollMilliseconds = 25;
    // A failed output is tried again at a key or run no sooner than this.
    static constexpr std::chrono::milliseconds kRetryAfter{2000};

    // bindActions binds the page's buttons that are user actions of the
    // window, once they are made.
    ListenPage(DesignerForm& form, std::function<void(QWidget&)> bindActions, QWidget* parent = nullptr);
    ~ListenPage() override;

    // Makes the page's controls and binds them; once.
    void Build();

    ListenSession& Session() { return session_; }
    AudioOutput& Output() { return output_; }
    // Empty until Build.
    const ListenWidgets& Widgets() const { return w_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BindKeyboard();
    void BindRegistration();
    void BindSets();
    void BindPlayback();

    void Start();
    void FollowLevels();
    void ShowEvenness();
    void ShowRegistration();
    void ShowSounding();
    void ShowOutputChoices();

    void KeyDown(int key);
    void KeyUp(int key);
    void PlayRun(bool play);
    // Opens the output the first time the page sounds (and again after it
    // was lost, at most every kRetryAfter); false while there is none.
    bool EnsureSounding();
    void OpenOutput();
    void ChooseOutput(int index);
    void Poll();

    DesignerForm& form_;
    std::function<void(QWidget&)> bindActions_;
    Connection followLevels_;
    bool built_ = false;
    ListenWidgets w_;
    ListenSession session_;
    AudioOutput output_;
    QTimer poll_;
    AudioOutputChoice outputChoice_ = AudioOutputChoice::Default;
    bool outputChoiceRead_ = false;
    bool outputFailed_ = false;
    std::chrono::steady_clock::time_point failedAt_{};
};

// Adds the "Listen" page to the window's page control as its fourth page.
ListenPage* AddListenPage(QTabWidget& pages, DesignerForm& form, std::function<void(QWidget&)> bindActions);

}  // namespace zr7
