#include "sound/Limiter.h"

#include <algorithm>
#include <cmath>

namespace zr7 {

namespace {

// How close to 1 the released gain comes before it is 1 again.
constexpr float kSettledDistance = 1e-6f;

}  // namespace

Limiter::Limiter(int sampleRate)
{
    SetSampleRate(sampleRate);
}

void Limiter::SetSampleRate(int sampleRate)
{
    const int rate = IsSampleRate(sampleRate) ? sampleRate : kDefaultSampleRate;
    holdFrames_ = static_cast<int>(FramesOfSeconds(kHoldSeconds, rate));
    releaseKeep_ = static_cast<float>(std::exp(-1.0 / (kReleaseSeconds * rate)));
    holdLeft_ = std::min(holdLeft_, holdFrames_);
}

bool Limiter::Process(float* samples, int frames)
{
    if (Settled()) {
        // Most blocks: nothing near full scale and nothing to release. (A
        // count of the samples above, which the compiler turns into vector
        // compares, where a running maximum would stay one sample a step.)
        int above = 0;
        for (int i = 0; i < frames; ++i)
            above += std::abs(samples[i]) > kThreshold;
        if (above == 0)
            return false;
    }
    bool acted = false;
    for (int i = 0; i < frames; ++i) {
        if (holdLeft_ > 0) {
            --holdLeft_;
        } else if (distance_ > 0) {
            distance_ *= releaseKeep_;
            if (distance_ < kSettledDistance)
                distance_ = 0;
        }
        const float level = std::abs(samples[i]);
        if (level * (1 - distance_) > kThreshold) {
            distance_ = 1 - kThreshold / level;
            holdLeft_ = holdFrames_;
            acted = true;
        }
        samples[i] *= 1 - distance_;
    }
    return acted;
}

}  // namespace zr7
