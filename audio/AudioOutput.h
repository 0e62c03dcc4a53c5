#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class RtAudio;

namespace zr7 {

// Where the live sound goes: the system's default output (the PulseAudio or
// PipeWire server, else ALSA's default device), or a running JACK server.
enum class AudioOutputChoice { Default, Jack };

// Writes the next frames of mono samples; called on the audio thread, where
// it must not wait, allocate or lock.
using AudioRenderer = std::function<void(float* out, int frames)>;

// A stream of mono float samples at kSampleRate to the computer's audio
// output through RtAudio, rendered block by block in RtAudio's callback on
// its own thread. Nothing is opened before Open, which the window calls the
// first time it sounds. Window's thread for everything but the renderer.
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
    // output takes the stream.
    bool Open(AudioOutputChoice choice);
    void Close();
    bool IsOpen() const { return audio_ != nullptr; }

    // Whether an open stream has stopped by itself since: its device went
    // away, its server shut down or a write failed. Such a stream is closed
    // here. Polled by the window.
    bool CheckLost();

    // The name of the output playing ("PulseAudio", "ALSA", "JACK"); empty
    // while none is open.
    const std::string& OutputName() const { return outputName_; }
    // What the last Open could not open, for the status line ("JACK: ...").
    const std::string& OpenProblem() const { return openProblem_; }
    unsigned BufferFrames() const { return bufferFrames_; }
    // The frames the output queues after a block, as the stream reports them.
    long LatencyFrames() const;

    // Counted on the audio thread since the construction.
    uint64_t Blocks() const { return blocks_.load(std::memory_order_relaxed); }
    uint64_t Underflows() const { return underflows_.load(std::memory_order_relaxed); }

    // Whether a JACK server runs that a client can join, without starting one.
    static bool JackServerRuns();

private:
    static int Callback(void* output, void* input, unsigned int frames, double streamTime, unsigned int status,
                        void* self);
    bool OpenApi(int api, const char* name);

    AudioRenderer renderer_;
    std::unique_ptr<RtAudio> audio_;
    std::string outputName_;
    std::string openProblem_;
    unsigned bufferFrames_ = 0;
    std::atomic<uint64_t> blocks_{0};
    std::atomic<uint64_t> underflows_{0};
};

}  // namespace zr7
