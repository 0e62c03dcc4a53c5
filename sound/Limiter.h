#pragma once

#include "sound/SampleRate.h"

namespace zr7 {

// A peak limiter for the live output: a gain on the whole signal that stays
// at exactly 1 while every sample stays within the threshold, -1 dBFS, and
// comes down at once where one would go beyond it, so that no sample ever
// reaches full scale.
//
// Why a gain and not a soft knee: a gain scales every partial alike, so
// what the tuner hears keeps the taper's balance between partials and keys,
// only softer, while a knee or a clipper bends the waveform and adds partials
// that no tone generator makes, the very thing the listener is judging. Why
// no look-ahead: it would delay every key by as much. The gain comes down to
// the threshold at the sample that would pass it (the one place it acts
// hard, at the top of a new peak), holds there for 50 ms, longer than a cycle
// of the lowest TG (32.7 Hz), so that a held chord's peaks, which come back
// every cycle, keep it still instead of pumping at that frequency, and then
// rises back to 1 on a smooth exponential of 200 ms, too slow to be heard as
// pumping, until it is within 10^-6 of 1 and is 1 again.
//
// Audio thread: allocates nothing, takes no lock.
class Limiter {
public:
    // -1 dBFS.
    static constexpr float kThreshold = 0.891250938f;
    static constexpr double kHoldSeconds = 0.05;
    static constexpr double kReleaseSeconds = 0.2;

    explicit Limiter(int sampleRate = kDefaultSampleRate);

    // The hold and release for a rate from kMinSampleRate to kMaxSampleRate.
    void SetSampleRate(int sampleRate);

    // Limits the samples in place; true when it had to bring the gain down
    // for one of them.
    bool Process(float* samples, int frames);

    float Gain() const { return 1 - distance_; }
    // The gain is back at 1 and nothing is held.
    bool Settled() const { return distance_ == 0 && holdLeft_ == 0; }

private:
    // The gain's distance from 1, which the release shrinks by a factor,
    // kept rather than the gain so that single precision follows it all
    // the way down.
    float distance_ = 0;
    int holdLeft_ = 0;
    int holdFrames_ = 0;
    // What is left of the gain's distance from 1 after a frame of release.
    float releaseKeep_ = 0;
};

}  // namespace zr7
