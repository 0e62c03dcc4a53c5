#pragma once

#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "audio/MidiInput.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSocketNotifier;

namespace zr7 {

// The designer's MIDI input and its line of controls on the listening
// panel: MIDI on or off, the source connected to the input's port (the
// system's MIDI outputs, listed again whenever the list opens), the channel
// heard (every channel or one of 1 to 16), and a line that says what the
// input has to say: why there is none ("No MIDI input: …"), how many notes
// fell outside the manual, for a moment ("3 notes outside C2–C7"), a
// source that went away, a connection that failed.
//
// The input is made and opened at the first Open, never before: on JACK
// while a JACK server runs, else on the ALSA sequencer. The chosen source is
// connected whenever it is listed and not connected. Everything the input
// reads reaches the owner on the window's thread, in batches (commandsTaken),
// after the keys have sounded.
class MidiControls : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 24;
    // How long the count of notes outside the manual stays on the line after
    // the last of them.
    static constexpr int kMomentMilliseconds = 3000;

    // What the user chose, which the owner keeps.
    struct Choices {
        bool On = true;
        std::string Source;  // empty: none chosen
        int Channel = 0;     // 0: every channel, else 1 to 16
        bool operator==(const Choices&) const = default;
    };

    explicit MidiControls(QWidget* parent = nullptr);
    ~MidiControls() override;

    // Shows the choices; before the first Open, which then follows them.
    void SetChoices(const Choices& choices);
    const Choices& GetChoices() const { return choices_; }

    // Opens the input playing the keys given (the live sound's realtime
    // keys, which outlive this), when MIDI is on. Later calls open it again
    // only while it has none (it could not be opened, or its system went).
    void Open(HeldKeys& keys);
    // The input, once opened; for the owner's tests.
    MidiInput* Input() const { return input_.get(); }
    // The controls a click reaches.
    std::vector<QWidget*> Controls() const;
    QString LineText() const;

signals:
    // The commands the input read, oldest first, on the window's thread.
    void commandsTaken(const zr7::MidiCommand* commands, size_t count);
    void choicesChanged();
    // The input let go of its keys by itself: a source went, the input
    // closed or its system went away.
    void keysReleased();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Switch(bool on);
    void ChooseSource(int index);
    void ChooseChannel(int index);
    void TakeCommands();
    void TakeStatus();
    void ConnectChosenSource();
    void ShowSources();
    void ShowInputLine();
    void ShowLine(const QString& text);

    QCheckBox* switch_ = nullptr;
    QComboBox* sources_ = nullptr;
    QComboBox* channels_ = nullptr;
    QLabel* line_ = nullptr;
    QTimer moment_;
    Choices choices_;
    HeldKeys* keys_ = nullptr;
    MidiInput::Status status_;
    bool chosenListed_ = false;
    uint64_t notesOutside_ = 0;  // within the moment
    QString lostLine_;           // the sources that went away, until one is connected again
    std::vector<MidiCommand> taken_;
    // Last, so that the notifiers go before the input they watch.
    std::unique_ptr<MidiInput> input_;
    std::unique_ptr<QSocketNotifier> commandsReady_;
    std::unique_ptr<QSocketNotifier> statusReady_;
};

}  // namespace zr7
