#pragma once

#include <cmath>
#include <cstdint>

namespace zr7 {

// The sample rates, in Hz, that the sound core renders at: files at the
// rate asked for, the live sound at its output's. Every length in time (a
// note, the attack and release, a glide) is worked out in frames at the
// rate in use.
inline constexpr int kDefaultSampleRate = 48000;
inline constexpr int kMinSampleRate = 8000;
inline constexpr int kMaxSampleRate = 192000;

inline bool IsSampleRate(int rate)
{
    return rate >= kMinSampleRate && rate <= kMaxSampleRate;
}

// A length in time as whole frames, to the nearest.
inline int64_t FramesOfSeconds(double seconds, int rate)
{
    return std::llround(seconds * rate);
}

// A count of frames as a length in time.
inline double SecondsOfFrames(int64_t frames, int rate)
{
    return static_cast<double>(frames) / rate;
}

}  // namespace zr7
