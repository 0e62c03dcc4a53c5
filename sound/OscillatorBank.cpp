#include "sound/OscillatorBank.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zr7 {

namespace {

constexpr int kLanes = 8;
using Lanes = float __attribute__((vector_size(kLanes * sizeof(float))));

// Frames between two normalizations: the rounding of the turning vectors
// changes their length by less than 0.0005 over so many frames.
constexpr int kFramesPerNormalization = 4096;

// Turns one group of oscillators by a frame and adds its samples to the sum.
template <bool kGliding>
[[gnu::always_inline]] inline void TurnGroup(const Lanes* __restrict cos, const Lanes* __restrict sin,
                                             Lanes* __restrict re, Lanes* __restrict im, Lanes* __restrict level,
                                             const Lanes* __restrict step, int g, Lanes& sum)
{
    // Both parts of the turned vector need the old re and im, so they are copied before either is
    // overwritten.
    const Lanes r = re[g];
    const Lanes m = im[g];
    const Lanes turnedIm = r * sin[g] + m * cos[g];
    re[g] = r * cos[g] - m * sin[g];
    im[g] = turnedIm;
    // The level is used before its step is added: the first frame of a glide still plays the old
    // level, and after n frames the level has moved by n steps.
    sum += level[g] * turnedIm;
    if constexpr (kGliding)
        level[g] += step[g];
}

// Inlined by force so that each processor build of TurnSteady and TurnGliding compiles this loop
// with its own instructions. The arrays must not overlap, as __restrict promises the compiler.
template <bool kGliding>
[[gnu::always_inline]] inline void TurnFrames(const Lanes* __restrict cos, const Lanes* __restrict sin,
                                              Lanes* __restrict re, Lanes* __restrict im, Lanes* __restrict level,
                                              const Lanes* __restrict step, int groups, float* __restrict out,
                                              int frames)
{
    for (int i = 0; i < frames; ++i) {
        Lanes sum0{};
        Lanes sum1{};
        // Takes groups in pairs, so groups must be even, or g + 1 would run past the arrays.
        for (int g = 0; g < groups; g += 2) {
            TurnGroup<kGliding>(cos, sin, re, im, level, step, g, sum0);
            TurnGroup<kGliding>(cos, sin, re, im, level, step, g + 1, sum1);
        }
        const Lanes sum = sum0 + sum1;
        // Adds up the eight lanes and overwrites out, so whatever the buffer held before is lost.
        out[i] = ((sum[0] + sum[1]) + (sum[2] + sum[3])) + ((sum[4] + sum[5]) + (sum[6] + sum[7]));
    }
}

// Each in a build for the processors with AVX2 and FMA and one for any
// x86-64, chosen once when the program loads.
[[gnu::target_clones("arch=x86-64-v3", "default")]] void TurnSteady(const Lanes* cos, const Lanes* sin, Lanes* re,
                                                                      Lanes* im, Lanes* level, int groups,
                                                                      float* out, int frames)
{
    // The null step is never read: the non-gliding build leaves that line out.
    TurnFrames<false>(cos, sin, re, im, level, nullptr, groups, out, frames);
}

[[gnu::target_clones("arch=x86-64-v3", "default")]] void TurnGliding(const Lanes* cos, const Lanes* sin, Lanes* re,
                                                                       Lanes* im, Lanes* level, const Lanes* step,
                                                                       int groups, float* out, int frames)
{
    TurnFrames<true>(cos, sin, re, im, level, step, groups, out, frames);
}

}  // namespace

OscillatorBank::OscillatorBank()
{
    // Every vector starts at (1, 0) with a turn of angle 0, so a TG stands still at sine 0 until
    // SetFrequency. The length must not start at 0, because neither turning nor Normalize could
    // ever bring such a vector to life. The slots past the last TG keep level 0 and add nothing.
    for (size_t g = 0; g < re_.size(); ++g) {
        cos_[g] = Lanes{} + 1;
        re_[g] = Lanes{} + 1;
    }
}

void OscillatorBank::SetFrequency(int tg, double frequency, double sampleRate)
{
    if (frequency >= sampleRate / 2) {
        // It would sound at its alias, a frequency it does not have: it
        // stands still at a sine of 0 instead.
        cos_[Group(tg)][Lane(tg)] = 1;
        sin_[Group(tg)][Lane(tg)] = 0;
        re_[Group(tg)][Lane(tg)] = 1;
        im_[Group(tg)][Lane(tg)] = 0;
        return;
    }
    const double step = 2 * std::numbers::pi * frequency / sampleRate;
    cos_[Group(tg)][Lane(tg)] = static_cast<float>(std::cos(step));
    sin_[Group(tg)][Lane(tg)] = static_cast<float>(std::sin(step));
}

// Normalizes after every kFramesPerNormalization frames however the caller divides them into
// calls. With 4000 frames already counted and 200 asked for, it renders 96, normalizes, then
// renders the other 104. The counter goes back to 0 on reaching the limit, so count is at least 1
// and the loop ends.
template <typename Turn>
void OscillatorBank::RenderNormalized(float* out, int frames, Turn turn)
{
    while (frames > 0) {
        const int count = std::min(kFramesPerNormalization - framesSinceNormalization_, frames);
        turn(out, count);
        out += count;
        frames -= count;
        framesSinceNormalization_ += count;
        if (framesSinceNormalization_ == kFramesPerNormalization) {
            Normalize();
            framesSinceNormalization_ = 0;
        }
    }
}

void OscillatorBank::Render(float* out, int frames)
{
    RenderNormalized(out, frames, [this](float* to, int count) {
        TurnSteady(cos_.data(), sin_.data(), re_.data(), im_.data(), level_.data(), kGroups, to, count);
    });
}

void OscillatorBank::RenderGliding(float* out, int frames)
{
    RenderNormalized(out, frames, [this](float* to, int count) {
        TurnGliding(cos_.data(), sin_.data(), re_.data(), im_.data(), level_.data(), step_.data(), kGroups, to,
                    count);
    });
}

void OscillatorBank::Normalize()
{
    // One Newton step towards 1 / length, exact to single precision for a
    // length that is 1 to within 0.0005.
    for (size_t g = 0; g < re_.size(); ++g) {
        const Lanes lengthSquared = re_[g] * re_[g] + im_[g] * im_[g];
        // A length of 1.0004 has the square 1.00080016, so the scale is 0.99959992 and the new
        // length about 0.9999998. No root or division is needed, but the step works only for
        // lengths already close to 1.
        const Lanes scale = 1.5f - 0.5f * lengthSquared;
        re_[g] *= scale;
        im_[g] *= scale;
    }
}

}  // namespace zr7
