#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sound/HeldKeys.h"

namespace zr7 {

// Where the live sound goes: the system's default output (the PulseAudio or
// PipeWire server, else ALSA's default device), or a running JACK server.
enum class AudioOutputChoice { Default, Jack };

// Writes the next frames of mono samples; called on the audio thread, where
// it must not wait, allocate or lock.
using AudioRenderer = std::function<void(float* out, int frames)>;

// Called on the thread that opens a stream, before the stream starts, with
// the rate it will run at, so that the renderer renders at that rate from
// its first block. False refuses the rate, with the reason in problem; the
// stream is then not started.
using AudioPrepare = std::function<bool(unsigned sampleRate, std::string& problem)>;

// Counted on the audio thread, read on any other.
struct AudioCounters {
    // Blocks rendered, and those the library reported late (an underflow
    // or a JACK xrun).
    std::atomic<uint64_t> Blocks{0};
    std::atomic<uint64_t> Underflows{0};
    // Whether the audio thread runs with real-time scheduling: -1 until its
    // first block, then 0 or 1.
    std::atomic<int> RealTime{-1};
};

// The client and port names that the output and the MIDI input take, the
// same on every system, without spaces, so that scripts can type them.
inline constexpr const char* kClientName = "zr7-tapering-designer";
inline constexpr const char* kLeftPortName = "out_left";
inline constexpr const char* kRightPortName = "out_right";

// What a stream plays from and reports to; everything it points at
// outlives the stream.
struct AudioStreamSetup {
    const AudioRenderer* Renderer = nullptr;
    AudioCounters* Counters = nullptr;
    // JACK: whether the two ports are connected to the first two physical
    // playback ports when the stream starts.
    bool ConnectJackPorts = true;
    // JACK: keys of a realtime source (a MIDI input) that wake a paused
    // stream by themselves, at the next cycle, without the window; null
    // for none.
    const HeldKeys* WakingKeys = nullptr;
    // Called at most once, on a library's thread (never the real-time one
    // while it renders), when the stream stops by itself: its device went
    // away, its server shut down or a write failed.
    std::function<void(const std::string& reason)> Lost;
    // The audio libraries' own messages while the stream lives, which they
    // would print on the terminal; any thread but the real-time one.
    std::function<void(const std::string& message)> Message;
};

enum class AudioApi { Jack, PulseAudio, Alsa };

// One stream, opened but not started until Start. Everything here runs on
// the output's own thread.
class AudioStream {
public:
    virtual ~AudioStream() = default;  // stops and closes it

    // "JACK", "PulseAudio", "ALSA".
    virtual const char* Name() const = 0;
    virtual unsigned SampleRate() const = 0;
    virtual unsigned BufferFrames() const = 0;
    // The frames the output queues after a block, as the stream reports them.
    virtual long LatencyFrames() const = 0;

    // Starts it: the renderer is called from the next block on. False, with
    // the reason, when it cannot start.
    virtual bool Start(std::string& problem) = 0;
    // Pause stops calling the renderer, and the library's threads sleep
    // where they can; Resume renders again from the next block. A JACK
    // client stays in the server's graph and plays silence meanwhile.
    virtual void Pause() = 0;
    virtual void Resume() = 0;

    // JACK: connects the two ports to the first two physical playback ports,
    // or takes those connections away (a patchbay's stay). Nothing elsewhere.
    virtual void ConnectPorts(bool connect) {}
    // JACK: the full names of the two ports ("client:port"); empty elsewhere.
    virtual std::string PortName(int channel) const { return {}; }
};

// The device side of the audio output. It lives in a module of its own,
// loaded at the first sound, because the audio libraries it links (RtAudio
// with PulseAudio and ALSA, and JACK) take a noticeable part of a start-up
// when the program links them. The output's own thread calls everything
// here.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Opens a stream on the system's API at the rate it takes (JACK's
    // server rate; PulseAudio and ALSA 48 kHz, or the device's own where it
    // has no 48 kHz). Nothing, with the reason, when it cannot.
    virtual std::unique_ptr<AudioStream> Open(AudioApi api, const AudioStreamSetup& setup, std::string& problem) = 0;
    // Whether a JACK server runs that a client can join, without starting one.
    virtual bool JackServerRuns() = 0;
};

// The module's one entry.
using CreateAudioDeviceFunction = AudioDevice* (*)();
inline constexpr const char* kCreateAudioDeviceSymbol = "zr7_create_audio_device";

// The module's file name.
inline constexpr const char* kAudioModuleName = "zr7-audio-rtaudio.so";

}  // namespace zr7
