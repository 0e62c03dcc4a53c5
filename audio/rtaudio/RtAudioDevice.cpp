// The audio output's device side, built as the module that AudioOutput
// loads at the first sound: PulseAudio and ALSA through RtAudio, JACK as a
// client of the designer's own.
#include <RtAudio.h>
#include <alsa/asoundlib.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "audio/AudioDevice.h"
#include "audio/AudioOutput.h"
#include "audio/rtaudio/JackStream.h"
#include "sound/SampleRate.h"

namespace zr7 {

namespace {

// The callback thread's priority where real-time scheduling is granted:
// below JACK's usual server priority, above everything that is not audio.
constexpr int kRealTimePriority = 40;

class RtAudioStream;

// RtAudio reports a stream's failures through a callback without a user
// pointer; only one of its streams lives at a time, and this is the one.
std::atomic<RtAudioStream*> reporting{nullptr};

void ReportStreamError(RtAudioError::Type type, const std::string& text);

// ALSA prints every failed probe (no card, no configuration) to stderr;
// whether a device opened, and why not, RtAudio's own reason says.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// A stream of mono float samples to PulseAudio or ALSA's default device,
// rendered in RtAudio's callback.
class RtAudioStream final : public AudioStream {
public:
    RtAudioStream(const char* name, unsigned rate, const AudioStreamSetup& setup)
        : name_(name), rate_(rate), setup_(setup)
    {
    }
    ~RtAudioStream() override
    {
        RtAudioStream* self = this;
        reporting.compare_exchange_strong(self, nullptr);
        if (audio_)
            StopAndClose();
    }

    static std::unique_ptr<AudioStream> Open(RtAudio::Api api, const char* name, const AudioStreamSetup& setup,
                                             std::string& problem);

    const char* Name() const override { return name_; }
    unsigned SampleRate() const override { return rate_; }
    unsigned BufferFrames() const override { return frames_; }
    // Nothing while paused: RtAudio reports a question to a closed stream
    // as an error of the stream.
    long LatencyFrames() const override
    {
        try {
            return audio_->isStreamOpen() ? audio_->getStreamLatency() : 0;
        } catch (const std::exception&) {
            return 0;
        }
    }

    bool Start(std::string& problem) override;
    void Pause() override;
    void Resume() override;

    void Failed(const std::string& text)
    {
        if (!lost_.exchange(true) && setup_.Lost)
            setup_.Lost(text);
    }
    // What RtAudio reports while the stream is being stopped here (a write
    // cut short by the flush) is no failure of the device.
    bool Stopping() const { return stopping_.load(); }

private:
    static int Callback(void* output, void* input, unsigned int frames, double streamTime,
                        RtAudioStreamStatus status, void* self);
    void OpenStream();
    // Aborts the stream where it runs and closes it where it is open, each
    // whatever the other did; stopping_ is set, so that what RtAudio
    // reports meanwhile counts as no failure.
    void StopAndClose();

    std::unique_ptr<RtAudio> audio_;
    unsigned device_ = 0;
    const char* name_;
    unsigned rate_;
    unsigned frames_ = AudioOutput::kBufferFrames;
    const AudioStreamSetup& setup_;
    std::atomic<bool> lost_{false};
    std::atomic<bool> stopping_{false};
    // The callback's thread asks once for real-time scheduling itself:
    // RtAudio's own request prints its outcome on the terminal.
    bool scheduled_ = false;
};

void ReportStreamError(RtAudioError::Type type, const std::string& text)
{
    RtAudioStream* stream = reporting.load();
    if (stream == nullptr || type == RtAudioError::DEBUG_WARNING || stream->Stopping())
        return;
    // An underrun is counted by its status flag; everything else that
    // reaches here while the stream plays (a write error, a device error,
    // which RtAudio reports as warnings too) ends the stream.
    if (type == RtAudioError::WARNING && text.find("underrun") != std::string::npos)
        return;
    stream->Failed(text);
}

// The rate of the default device: 48 kHz where it takes it (PulseAudio
// takes any rate), else its own.
unsigned DeviceRate(RtAudio& audio, unsigned device)
{
    const RtAudio::DeviceInfo info = audio.getDeviceInfo(device);
    const std::vector<unsigned int>& rates = info.sampleRates;
    constexpr auto kRate = static_cast<unsigned>(kDefaultSampleRate);
    if (rates.empty() || std::find(rates.begin(), rates.end(), kRate) != rates.end())
        return kRate;
    return info.preferredSampleRate != 0 ? info.preferredSampleRate : rates.back();
}

std::unique_ptr<AudioStream> RtAudioStream::Open(RtAudio::Api api, const char* name, const AudioStreamSetup& setup,
                                                 std::string& problem)
{
    try {
        auto audio = std::make_unique<RtAudio>(api);
        audio->showWarnings(false);
        // Without a device the default one is 0, which openStream refuses.
        const unsigned device = audio->getDefaultOutputDevice();
        auto stream = std::make_unique<RtAudioStream>(name, DeviceRate(*audio, device), setup);
        stream->audio_ = std::move(audio);
        stream->device_ = device;
        stream->OpenStream();
        return stream;
    } catch (const std::exception& error) {
        problem = error.what();
        return nullptr;
    }
}

void RtAudioStream::OpenStream()
{
    RtAudio::StreamParameters parameters;
    parameters.deviceId = device_;
    parameters.nChannels = 1;
    RtAudio::StreamOptions options;
    options.numberOfBuffers = AudioOutput::kQueuedBlocks;
    options.streamName = "ZR7 Tapering Designer";
    unsigned int frames = AudioOutput::kBufferFrames;
    reporting.store(this);
    audio_->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, rate_, &frames, &RtAudioStream::Callback, this,
                       &options, &ReportStreamError);
    frames_ = frames;
}

bool RtAudioStream::Start(std::string& problem)
{
    try {
        audio_->startStream();
        return true;
    } catch (const std::exception& error) {
        problem = error.what();
        return false;
    }
}

// Closed while paused: a stream kept open but stopped keeps the server
// serving it (PulseAudio wakes some 150 times a second for it, and its
// client thread here now and then), and opening it again takes a few
// milliseconds, well within what the output queues anyway.
void RtAudioStream::Pause()
{
    // Closed even where it fails to stop; Resume's opening it again tells
    // whether the device is still there.
    StopAndClose();
    stopping_.store(false);
}

void RtAudioStream::StopAndClose()
{
    stopping_.store(true);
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
}

void RtAudioStream::Resume()
{
    try {
        if (!audio_->isStreamOpen()) {
            scheduled_ = false;
            OpenStream();
        }
        if (!audio_->isStreamRunning())
            audio_->startStream();
    } catch (const std::exception& error) {
        Failed(error.what());
    }
}

int RtAudioStream::Callback(void* output, void*, unsigned int frames, double, RtAudioStreamStatus status, void* self)
{
    auto* out = static_cast<float*>(output);
    auto& stream = *static_cast<RtAudioStream*>(self);
    if (stream.lost_.load(std::memory_order_relaxed)) {
        // The device is gone: silence, and the stream stops rather than
        // calling again and again.
        std::memset(out, 0, sizeof(float) * frames);
        return 2;
    }
    if (!stream.scheduled_) {
        // With a queue this short the callback's thread must not wait
        // behind the window's: real-time scheduling where the system grants
        // it. Once, at the first block.
        stream.scheduled_ = true;
        sched_param parameter{};
        parameter.sched_priority = kRealTimePriority;
        const bool granted = pthread_setschedparam(pthread_self(), SCHED_RR, &parameter) == 0;
        stream.setup_.Counters->RealTime.store(granted ? 1 : 0, std::memory_order_relaxed);
    }
    if ((status & RTAUDIO_OUTPUT_UNDERFLOW) != 0)
        stream.setup_.Counters->Underflows.fetch_add(1, std::memory_order_relaxed);
    (*stream.setup_.Renderer)(out, static_cast<int>(frames));
    stream.setup_.Counters->Blocks.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

class Device final : public AudioDevice {
public:
    Device() { snd_lib_error_set_handler(IgnoreAlsaMessage); }

    std::unique_ptr<AudioStream> Open(AudioApi api, const AudioStreamSetup& setup, std::string& problem) override
    {
        switch (api) {
        case AudioApi::Jack:
            return OpenJackStream(setup, problem);
        case AudioApi::PulseAudio:
            return RtAudioStream::Open(RtAudio::LINUX_PULSE, "PulseAudio", setup, problem);
        case AudioApi::Alsa:
            return RtAudioStream::Open(RtAudio::LINUX_ALSA, "ALSA", setup, problem);
        }
        return nullptr;
    }
    bool JackServerRuns() override { return zr7::JackServerRuns(); }
};

}  // namespace

}  // namespace zr7

extern "C" __attribute__((visibility("default"))) zr7::AudioDevice* zr7_create_audio_device()
{
    return new zr7::Device();
}
