// The audio output's device side through RtAudio, built as the module that
// AudioOutput loads at the first sound.
#include <RtAudio.h>
#include <alsa/asoundlib.h>

#include <atomic>
#include <cstring>
#include <memory>

#include "audio/AudioDevice.h"
#include "audio/AudioOutput.h"

namespace zr7 {

namespace {

// The callback thread's priority where real-time scheduling is granted:
// below JACK's usual server priority, above everything that is not audio.
constexpr int kRealTimePriority = 40;

// RtAudio reports a stream's failures through a callback without a user
// pointer; only one stream plays at a time, and this says that it failed.
std::atomic<bool> streamFailed{false};

void ReportStreamError(RtAudioError::Type type, const std::string& text)
{
    // An underrun is counted by its status flag; everything else that
    // reaches here (a write error, a device error) ends the stream.
    if (type == RtAudioError::WARNING && text.find("underrun") != std::string::npos)
        return;
    if (type == RtAudioError::DEBUG_WARNING)
        return;
    streamFailed.store(true, std::memory_order_relaxed);
}

// ALSA prints every failed probe (no card, no configuration) to stderr;
// whether a device opened is said by the window instead.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// A stream of mono float samples to PulseAudio or ALSA's default device, or
// to JACK when chosen, rendered in RtAudio's callback.
class RtAudioDevice final : public AudioDevice {
public:
    RtAudioDevice(const AudioRenderer& renderer, unsigned sampleRate) : renderer_(renderer), sampleRate_(sampleRate)
    {
        snd_lib_error_set_handler(IgnoreAlsaMessage);
    }
    ~RtAudioDevice() override { Close(); }

    bool Open(AudioOutputChoice choice) override;
    void Close() override;
    bool IsOpen() const override { return audio_ != nullptr; }
    bool CheckLost() override;
    const std::string& OutputName() const override { return outputName_; }
    const std::string& OpenProblem() const override { return openProblem_; }
    unsigned BufferFrames() const override { return bufferFrames_; }
    long LatencyFrames() const override;
    uint64_t Blocks() const override { return blocks_.load(std::memory_order_relaxed); }
    uint64_t Underflows() const override { return underflows_.load(std::memory_order_relaxed); }
    bool JackServerRuns() override;

private:
    static int Callback(void* output, void* input, unsigned int frames, double streamTime,
                        RtAudioStreamStatus status, void* self);
    bool OpenApi(RtAudio::Api api, const char* name);

    const AudioRenderer& renderer_;
    unsigned sampleRate_;
    std::unique_ptr<RtAudio> audio_;
    std::string outputName_;
    std::string openProblem_;
    unsigned bufferFrames_ = 0;
    std::atomic<uint64_t> blocks_{0};
    std::atomic<uint64_t> underflows_{0};
};

bool RtAudioDevice::Open(AudioOutputChoice choice)
{
    Close();
    openProblem_.clear();
    if (choice == AudioOutputChoice::Jack && OpenApi(RtAudio::UNIX_JACK, "JACK"))
        return true;
    const std::string jackProblem = openProblem_;
    const bool opened = OpenApi(RtAudio::LINUX_PULSE, "PulseAudio") || OpenApi(RtAudio::LINUX_ALSA, "ALSA");
    openProblem_ = jackProblem;
    return opened;
}

bool RtAudioDevice::OpenApi(RtAudio::Api api, const char* name)
{
    try {
        auto audio = std::make_unique<RtAudio>(api);
        audio->showWarnings(false);
        // Without a device the default one is 0, which openStream refuses.
        RtAudio::StreamParameters parameters;
        parameters.deviceId = audio->getDefaultOutputDevice();
        parameters.nChannels = 1;
        RtAudio::StreamOptions options;
        options.numberOfBuffers = AudioOutput::kQueuedBlocks;
        // With a queue this short the callback's thread must not wait behind
        // the window's: real-time scheduling where the system grants it (JACK
        // gives its own clients that anyway).
        options.flags = RTAUDIO_SCHEDULE_REALTIME;
        options.priority = kRealTimePriority;
        options.streamName = "ZR7 Tapering Designer";
        unsigned int frames = AudioOutput::kBufferFrames;
        streamFailed.store(false, std::memory_order_relaxed);
        audio->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, sampleRate_, &frames, &RtAudioDevice::Callback, this,
                          &options, &ReportStreamError);
        audio->startStream();
        bufferFrames_ = frames;
        outputName_ = name;
        audio_ = std::move(audio);
        return true;
    } catch (const std::exception& error) {
        openProblem_ = std::string(name) + ": " + error.what();
        return false;
    }
}

void RtAudioDevice::Close()
{
    if (!audio_)
        return;
    try {
        if (audio_->isStreamRunning())
            audio_->abortStream();
    } catch (const std::exception&) {
        // A stream whose device is gone may fail to stop; it is closed all the same.
    }
    try {
        if (audio_->isStreamOpen())
            audio_->closeStream();
    } catch (const std::exception&) {
    }
    audio_.reset();
    outputName_.clear();
    bufferFrames_ = 0;
}

bool RtAudioDevice::CheckLost()
{
    if (!audio_)
        return false;
    if (!streamFailed.load(std::memory_order_relaxed) && audio_->isStreamRunning())
        return false;
    Close();
    return true;
}

long RtAudioDevice::LatencyFrames() const
{
    try {
        return audio_ ? audio_->getStreamLatency() : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

bool RtAudioDevice::JackServerRuns()
{
    try {
        RtAudio jack(RtAudio::UNIX_JACK);
        jack.showWarnings(false);
        return jack.getDeviceCount() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

int RtAudioDevice::Callback(void* output, void*, unsigned int frames, double, RtAudioStreamStatus status, void* self)
{
    auto* out = static_cast<float*>(output);
    auto* device = static_cast<RtAudioDevice*>(self);
    if (streamFailed.load(std::memory_order_relaxed)) {
        // The device is gone: silence, and the stream stops rather than
        // calling again and again.
        std::memset(out, 0, sizeof(float) * frames);
        return 2;
    }
    if ((status & RTAUDIO_OUTPUT_UNDERFLOW) != 0)
        device->underflows_.fetch_add(1, std::memory_order_relaxed);
    device->renderer_(out, static_cast<int>(frames));
    device->blocks_.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

}  // namespace

}  // namespace zr7

extern "C" __attribute__((visibility("default"))) zr7::AudioDevice* zr7_create_audio_device(
    const zr7::AudioRenderer* renderer, unsigned sampleRate)
{
    return new zr7::RtAudioDevice(*renderer, sampleRate);
}
