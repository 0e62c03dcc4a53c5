#include "audio/AudioOutput.h"

#include <RtAudio.h>
#include <alsa/asoundlib.h>

#include <cstring>

#include "sound/ToneSynthesizer.h"

namespace zr7 {

namespace {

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

void QuietAlsa()
{
    static const bool quiet = [] {
        snd_lib_error_set_handler(IgnoreAlsaMessage);
        return true;
    }();
    (void)quiet;
}

}  // namespace

AudioOutput::AudioOutput(AudioRenderer renderer) : renderer_(std::move(renderer)) {}

AudioOutput::~AudioOutput()
{
    Close();
}

bool AudioOutput::Open(AudioOutputChoice choice)
{
    Close();
    QuietAlsa();
    openProblem_.clear();
    if (choice == AudioOutputChoice::Jack && OpenApi(RtAudio::UNIX_JACK, "JACK"))
        return true;
    const std::string jackProblem = openProblem_;
    const bool opened = OpenApi(RtAudio::LINUX_PULSE, "PulseAudio") || OpenApi(RtAudio::LINUX_ALSA, "ALSA");
    openProblem_ = jackProblem;
    return opened;
}

bool AudioOutput::OpenApi(int api, const char* name)
{
    try {
        auto audio = std::make_unique<RtAudio>(static_cast<RtAudio::Api>(api));
        audio->showWarnings(false);
        if (audio->getDeviceCount() == 0) {
            openProblem_ = std::string(name) + ": no device";
            return false;
        }
        RtAudio::StreamParameters parameters;
        parameters.deviceId = audio->getDefaultOutputDevice();
        parameters.nChannels = 1;
        RtAudio::StreamOptions options;
        options.numberOfBuffers = kQueuedBlocks;
        options.streamName = "ZR7 Tapering Designer";
        unsigned int frames = kBufferFrames;
        streamFailed.store(false, std::memory_order_relaxed);
        audio->openStream(&parameters, nullptr, RTAUDIO_FLOAT32, kSampleRate, &frames, &AudioOutput::Callback, this,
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

void AudioOutput::Close()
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

bool AudioOutput::CheckLost()
{
    if (!audio_)
        return false;
    if (!streamFailed.load(std::memory_order_relaxed) && audio_->isStreamRunning())
        return false;
    Close();
    return true;
}

long AudioOutput::LatencyFrames() const
{
    try {
        return audio_ ? audio_->getStreamLatency() : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

bool AudioOutput::JackServerRuns()
{
    try {
        RtAudio jack(RtAudio::UNIX_JACK);
        jack.showWarnings(false);
        return jack.getDeviceCount() > 0;
    } catch (const std::exception&) {
        return false;
    }
}

int AudioOutput::Callback(void* output, void*, unsigned int frames, double, unsigned int status, void* self)
{
    auto* out = static_cast<float*>(output);
    auto* audio = static_cast<AudioOutput*>(self);
    if (streamFailed.load(std::memory_order_relaxed)) {
        // The device is gone: silence, and the stream stops rather than
        // calling again and again.
        std::memset(out, 0, sizeof(float) * frames);
        return 2;
    }
    if ((status & RTAUDIO_OUTPUT_UNDERFLOW) != 0)
        audio->underflows_.fetch_add(1, std::memory_order_relaxed);
    audio->renderer_(out, static_cast<int>(frames));
    audio->blocks_.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

}  // namespace zr7
