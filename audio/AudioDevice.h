#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace zr7 {

// Where the live sound goes: the system's default output (the PulseAudio or
// PipeWire server, else ALSA's default device), or a running JACK server.
enum class AudioOutputChoice { Default, Jack };

// Writes the next frames of mono samples; called on the audio thread, where
// it must not wait, allocate or lock.
using AudioRenderer = std::function<void(float* out, int frames)>;

// The device side of the audio output. It lives in a module of its own,
// loaded at the first sound, because the audio libraries it links (RtAudio
// with PulseAudio, JACK and ALSA) take a noticeable part of a start-up when
// the program links them. The window's thread calls everything here.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual bool Open(AudioOutputChoice choice) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool CheckLost() = 0;
    virtual const std::string& OutputName() const = 0;
    virtual const std::string& OpenProblem() const = 0;
    virtual unsigned BufferFrames() const = 0;
    virtual long LatencyFrames() const = 0;
    virtual uint64_t Blocks() const = 0;
    virtual uint64_t Underflows() const = 0;
    virtual bool JackServerRuns() = 0;
};

// The module's one entry: a device that renders with the renderer (which
// must outlive it) at the sample rate.
using CreateAudioDeviceFunction = AudioDevice* (*)(const AudioRenderer* renderer, unsigned sampleRate);
inline constexpr const char* kCreateAudioDeviceSymbol = "zr7_create_audio_device";

// The module's file name.
inline constexpr const char* kAudioModuleName = "zr7-audio-rtaudio.so";

}  // namespace zr7
