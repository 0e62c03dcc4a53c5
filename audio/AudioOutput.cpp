#include "audio/AudioOutput.h"

#include "audio/AudioModule.h"
#include "sound/ToneSynthesizer.h"

namespace zr7 {

AudioOutput::AudioOutput(AudioRenderer renderer) : renderer_(std::move(renderer)) {}

AudioOutput::~AudioOutput()
{
    Close();
}

bool AudioOutput::LoadDevice()
{
    if (device_)
        return true;
    if (CreateAudioDeviceFunction create = LoadAudioModule(loadProblem_))
        device_.reset(create(&renderer_, kDefaultSampleRate));
    return device_ != nullptr;
}

bool AudioOutput::Open(AudioOutputChoice choice)
{
    return LoadDevice() && device_->Open(choice);
}

void AudioOutput::Close()
{
    if (device_)
        device_->Close();
}

const std::string& AudioOutput::OutputName() const
{
    static const std::string none;
    return device_ ? device_->OutputName() : none;
}

const std::string& AudioOutput::OpenProblem() const
{
    return device_ ? device_->OpenProblem() : loadProblem_;
}

}  // namespace zr7
