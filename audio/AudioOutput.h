#pragma once

#include <memory>
#include <string>

#include "audio/AudioDevice.h"

namespace zr7 {

// A stream of mono float samples at kDefaultSampleRate to the computer's audio
// output, rendered block by block on the audio library's own thread.
// Nothing is loaded or opened before the first Open, which the window calls
// the first time it sounds: the device side (AudioDevice) is loaded from its
// module then. Window's thread for everything but the renderer.
class AudioOutput {
public:
    // The block the renderer is asked for (JACK uses its server's own).
    static constexpr unsigned kBufferFrames = 256;
    // PulseAudio and ALSA queue this many blocks ahead: about 21 ms.
    static constexpr unsigned kQueuedBlocks = 4;

    explicit AudioOutput(AudioRenderer renderer);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens and starts the stream, closing one that is open. JACK falls
    // back to the default output when it cannot be opened. False when no
    // output takes the stream (or the device module cannot be loaded).
    bool Open(AudioOutputChoice choice);
    void Close();
    bool IsOpen() const { return device_ && device_->IsOpen(); }

    // Whether an open stream has stopped by itself since: its device went
    // away, its server shut down or a write failed. Such a stream is closed
    // here. Polled by the window.
    bool CheckLost() { return device_ && device_->CheckLost(); }

    // The name of the output playing ("PulseAudio", "ALSA", "JACK"); empty
    // while none is open.
    const std::string& OutputName() const;
    // What the last Open could not open, for the status line ("JACK: ...").
    const std::string& OpenProblem() const;
    unsigned BufferFrames() const { return device_ ? device_->BufferFrames() : 0; }
    // The frames the output queues after a block, as the stream reports them.
    long LatencyFrames() const { return device_ ? device_->LatencyFrames() : 0; }

    // Counted on the audio thread since the device was loaded.
    uint64_t Blocks() const { return device_ ? device_->Blocks() : 0; }
    uint64_t Underflows() const { return device_ ? device_->Underflows() : 0; }

    // Whether a JACK server runs that a client can join, without starting
    // one. Loads the device module, opens nothing.
    bool JackServerRuns() { return LoadDevice() && device_->JackServerRuns(); }

private:
    bool LoadDevice();

    AudioRenderer renderer_;
    std::unique_ptr<AudioDevice> device_;
    std::string loadProblem_;
};

}  // namespace zr7
