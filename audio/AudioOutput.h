#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioDevice.h"
#include "audio/WakeUp.h"

namespace zr7 {

// A stream of mono float samples to the computer's audio output, rendered
// block by block on the audio library's own thread at the rate the output
// runs at: JACK's server rate, 48 kHz on PulseAudio and ALSA (or the
// device's own rate where it has no 48 kHz).
//
// The window never waits for the device: Start, Pause and Close only ask,
// and a thread of the output's own opens, pauses and closes the stream,
// then makes ReadyFd readable; the window reads the result with
// TakeStatus. Nothing is loaded, opened or started before the first
// Start: the device side (AudioDevice) is loaded from its module then, on
// that thread. Everything here is for the window's thread but the renderer
// and the prepare callback.
class AudioOutput {
public:
    // The block the renderer is asked for (JACK uses its server's own).
    static constexpr unsigned kBufferFrames = 256;
    // PulseAudio and ALSA queue this many blocks ahead: about 21 ms.
    static constexpr unsigned kQueuedBlocks = 4;
    // After JACK could not be opened, the next attempt is made at a Start
    // at least this long after it (or at once when JACK is chosen anew).
    static constexpr std::chrono::milliseconds kJackRetryInterval{1000};

    enum class State {
        Closed,   // nothing open: never asked, closed, or nothing could be opened (Problem says why)
        Opening,  // the output's thread is opening it
        Playing,
        Paused,   // open, the renderer not called
        Lost,     // it stopped by itself (Problem says why) and is closed
    };

    struct Status {
        State Now = State::Closed;
        // The output open ("JACK", "PulseAudio", "ALSA"), empty while none is.
        std::string Name;
        unsigned SampleRate = 0;
        unsigned BufferFrames = 0;
        long LatencyFrames = 0;
        // JACK: the full names of the two ports.
        std::string LeftPort;
        std::string RightPort;
        // Why the chosen output is not the one open, or why none opened or
        // why it was lost: "JACK: no JACK server runs that a client can join".
        std::string Problem;
        // The audio libraries' own messages since the last TakeStatus,
        // which they would otherwise print on the terminal.
        std::vector<std::string> Messages;
        // Whether the audio thread runs with real-time scheduling: -1
        // before its first block.
        int RealTime = -1;
        // The answer of the last CheckJackServer (or what the open JACK
        // stream tells): whether a JACK server runs.
        bool JackServerRuns = false;
    };

    // The prepare callback is called on the output's thread before a stream
    // starts, with its rate; without one only kDefaultSampleRate is taken, and an
    // output at another rate is refused with the reason.
    explicit AudioOutput(AudioRenderer renderer, AudioPrepare prepare = {});
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Asks for sound from now on: opens the chosen output when none is open
    // (JACK falling back to the default output, with the reason in
    // Problem), resumes a paused one, moves from the fallback to JACK when
    // its server runs again, and from one output to the other when the
    // choice changed. The key held meanwhile sounds as soon as the output
    // runs. A JACK client once opened stays for as long as it can: one
    // client for the program's life.
    void Start(AudioOutputChoice choice);
    // Stops rendering and lets the audio threads sleep; the next Start
    // sounds again within the output's latency (see the README's figures).
    void Pause();
    void Close();
    // JACK: whether the two ports are connected to the first two physical
    // playback ports; applied at once to an open JACK stream. Before the
    // first Start it starts nothing.
    void SetConnectJackPorts(bool connect);
    // JACK: keys of a realtime source, the MIDI input's (the live sound's
    // realtime keys), that wake a paused stream by themselves at its next
    // cycle, so that a note from a keyboard never waits for the window.
    // Before the first Start; the keys outlive the output. The status says
    // Paused until the next Start.
    void SetWakingKeys(const HeldKeys* keys) { setup_.WakingKeys = keys; }
    // Asks whether a JACK server runs; the answer comes in Status.
    void CheckJackServer();

    // Readable when the status changed; TakeStatus makes it unreadable.
    int ReadyFd() const { return ready_.Fd(); }
    Status TakeStatus();
    // Waits until every request made so far is carried out.
    void WaitUntilSettled();

    // Counted on the audio thread since the output was made.
    uint64_t Blocks() const { return counters_.Blocks.load(std::memory_order_relaxed); }
    uint64_t Underflows() const { return counters_.Underflows.load(std::memory_order_relaxed); }

    // The window's use of today, each waiting for the output's thread.
    // Open starts the chosen output and waits for the result: false when no
    // output takes the stream (or the device module cannot be loaded).
    bool Open(AudioOutputChoice choice);
    bool IsOpen() const;
    // Whether the stream has stopped by itself since it was opened (its
    // device went away, its server shut down or a write failed); true once.
    bool CheckLost();
    std::string OutputName() const;
    std::string OpenProblem() const;
    unsigned BufferFrames() const;
    long LatencyFrames() const;
    bool JackServerRuns();

private:
    struct Request {
        State Wanted = State::Closed;  // Closed, Playing or Paused
        AudioOutputChoice Choice = AudioOutputChoice::Default;
        bool ConnectJackPorts = true;
        uint64_t JackChecks = 0;
    };

    void Ask(const std::function<void(Request&)>& change);
    void Run();
    void Carry(const Request& request);
    bool LoadDevice();
    bool OpenChosen(AudioOutputChoice choice);
    void TryJackAgain();
    std::unique_ptr<AudioStream> OpenAndStart(AudioApi api, std::string& problem);
    void CloseStream();
    void OnLost(const std::string& reason);
    void OnMessage(const std::string& message);
    Status Snapshot() const;
    void Publish(const Status& carried);

    AudioRenderer renderer_;
    AudioPrepare prepare_;
    AudioCounters counters_;
    AudioStreamSetup setup_;
    WakeUp ready_;

    // Shared by the window's thread, the output's thread and the libraries'
    // threads that report; held only to copy, never across a device call.
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Request request_;
    uint64_t asked_ = 0;   // requests made
    uint64_t carried_ = 0; // requests carried out
    bool quit_ = false;
    bool lost_ = false;    // a stream stopped by itself, not yet closed
    std::string lostReason_;
    bool lostUnreported_ = false;
    Status status_;
    std::thread thread_;

    // The output's thread's own.
    std::unique_ptr<AudioDevice> device_;
    std::string loadProblem_;
    std::unique_ptr<AudioStream> stream_;
    AudioOutputChoice openChoice_ = AudioOutputChoice::Default;
    bool paused_ = false;
    std::chrono::steady_clock::time_point lastJackAttempt_{};
    AudioOutputChoice lastCarriedChoice_ = AudioOutputChoice::Default;
    uint64_t jackChecksDone_ = 0;
    bool jackServerRuns_ = false;
    std::string problem_;
};

}  // namespace zr7
