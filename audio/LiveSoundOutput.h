#pragma once

#include <string>

#include "audio/AudioDevice.h"
#include "sound/LiveSound.h"
#include "sound/SampleRate.h"

namespace zr7 {

// The live sound as an audio output plays it: rendered block by block on
// the output's audio thread, at the rate of the stream it opened, which the
// sound takes before the stream's first block.
inline AudioRenderer RenderLiveSound(LiveSound& sound)
{
    return [&sound](float* out, int frames) { sound.Render(out, frames); };
}

inline AudioPrepare PrepareLiveSound(LiveSound& sound)
{
    return [&sound](unsigned rate, std::string& problem) {
        if (rate <= static_cast<unsigned>(kMaxSampleRate) && sound.SetSampleRate(static_cast<int>(rate)))
            return true;
        problem = "it runs at " + std::to_string(rate) + " Hz, the sound at " + std::to_string(kMinSampleRate) +
                  " to " + std::to_string(kMaxSampleRate) + " Hz";
        return false;
    };
}

}  // namespace zr7
