#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/EventRing.h"
#include "audio/MidiDevice.h"
#include "audio/MidiMessages.h"
#include "audio/TaskThread.h"
#include "audio/WakeUp.h"
#include "sound/HeldKeys.h"

namespace zr7 {

// The designer's MIDI input: one input port on the ALSA sequencer or JACK
// that a keyboard plays without a click in the window.
//
// A note reaches the sound without the window's thread: the MIDI system's
// thread holds or releases the key in the live sound's realtime keys, which
// the audio thread takes at its next block. The window hears of every message it
// reads afterwards, on its own thread: a ring of commands (keys for the
// strip, drawbars and the volume for the registration, notes outside the
// manual) and a wake-up, EventsFd. A source that goes away releases every
// key the MIDI input holds, so that none is left sounding.
//
// Opening, closing, listing and connecting run on a thread of the input's
// own, so that the window never waits for the MIDI system; StatusFd tells
// when a result is there. The MIDI module is loaded at the first Open.
// Everything here is for the window's thread.
class MidiInput {
public:
    // Commands the window has not taken yet beyond these are dropped (and
    // counted); the keys sound all the same.
    static constexpr size_t kRingCapacity = 4096;

    enum class State { Closed, Opening, Open, Lost };

    struct Status {
        State Now = State::Closed;
        MidiSystem System = MidiSystem::Jack;
        // The port's full name while it is open.
        std::string PortName;
        // Why there is no MIDI input: "No MIDI input: no JACK server runs …";
        // or why the last connection or disconnection asked for failed
        // (empty when it was made).
        std::string Problem;
        // The system's MIDI outputs that can be connected to the port, and
        // those connected now, as of the last open, connection made or lost
        // (by anyone) or refresh.
        std::vector<std::string> Sources;
        std::vector<std::string> Connected;
        // Sources that went away since the last TakeStatus without being
        // disconnected here; the keys were released when each went.
        std::vector<std::string> LostSources;
        // The MIDI libraries' own messages since the last TakeStatus.
        std::vector<std::string> Messages;
    };

    // The keys are the live sound's realtime keys, which outlive the input.
    explicit MidiInput(HeldKeys& keys);
    ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // Opens the port on the system, closing one open; the result in Status.
    void Open(MidiSystem system);
    // Opens the port on JACK while a JACK server runs that a client can
    // join, else on the ALSA sequencer; without either, Problem gives both
    // reasons.
    void OpenWhereAvailable();
    void Close();
    // Connects a source (a name from Status().Sources) to the port, or
    // takes the connection away; the result in Status.
    void Connect(const std::string& source);
    void Disconnect(const std::string& source);
    // Lists the sources again.
    void Refresh();
    // Notes and controllers of one channel, 1 to 16, or of every channel (0).
    void SetChannel(int channel) { receiver_.Channel.store(channel, std::memory_order_relaxed); }

    // Readable when commands wait; TakeEvents takes them and makes it
    // unreadable. Call it until it returns fewer than asked for.
    int EventsFd() const { return receiver_.Events.Fd(); }
    size_t TakeEvents(MidiCommand* out, size_t count);
    // Readable when the status changed; TakeStatus makes it unreadable.
    int StatusFd() const { return statusReady_.Fd(); }
    Status TakeStatus();
    // Waits until every Open, Close, Connect, Disconnect and Refresh asked
    // for so far is carried out.
    void WaitUntilSettled() { tasks_.WaitUntilDone(); }

    // Counted on the MIDI system's thread since the input was made.
    uint64_t NotesOutside() const { return receiver_.NotesOutside.load(std::memory_order_relaxed); }
    uint64_t Dropped() const { return receiver_.Dropped.load(std::memory_order_relaxed); }

private:
    // The side of the input that the MIDI system's threads call.
    class Receiver final : public MidiSink {
    public:
        Receiver(MidiInput& input, HeldKeys& keys) : input_(input), keys_(keys) {}
        void Receive(const unsigned char* bytes, size_t size) override;
        void SourceLost(const std::string& source, bool asked) override;
        void SourceConnected(const std::string& source) override;
        void SourcesChanged() override;
        void SystemLost(const std::string& reason) override;
        void Message(const std::string& message) override;

        std::atomic<int> Channel{0};
        std::atomic<uint64_t> NotesOutside{0};
        std::atomic<uint64_t> Dropped{0};
        EventRing<MidiCommand, kRingCapacity> Ring;
        // Set by the producer when it signalled, cleared by the window
        // before it takes: one signal per batch the window takes.
        std::atomic<bool> Signalled{false};
        WakeUp Events;

    private:
        MidiInput& input_;
        HeldKeys& keys_;
    };

    using WireFunction = bool (MidiDevice::*)(const std::string& source, std::string& problem);
    void Wire(const std::string& source, WireFunction wire);
    // Opens the port on the system; false, with the reason, when it cannot.
    bool OpenNow(MidiSystem system, std::string& problem);
    void Failed(MidiSystem system, const std::string& problem);
    void CloseNow();
    void ListNow();
    void Changed(const std::function<void(Status&)>& change);

    HeldKeys& keys_;
    Receiver receiver_;
    WakeUp statusReady_;
    std::mutex mutex_;
    Status status_;
    // The input's thread's own.
    std::unique_ptr<MidiDevice> device_;
    // Last, so that it ends before what its tasks use.
    TaskThread tasks_;
};

}  // namespace zr7
