#pragma once

#include <array>
#include <cstddef>

#include "sound/ToneGenerators.h"

namespace zr7 {

// The tone wheels: one sine oscillator per TG, all turning together frame by
// frame, each a unit vector turned by its fixed step, so that no sine is
// computed per sample. A TG's sample is its vector's sine part times its
// level. The levels of all TGs are summed into one mono signal.
//
// Rendering allocates nothing, takes no lock and makes no system call.
class OscillatorBank {
public:
    OscillatorBank();

    // Sets a TG's frequency from the next frame on; its phase goes on from
    // where it is, so the sine stays continuous. A frequency at or above
    // half the sample rate is silent.
    void SetFrequency(int tg, double frequency, double sampleRate);

    // A TG's level: its sine's amplitude in the sum.
    double Level(int tg) const { return level_[Group(tg)][Lane(tg)]; }
    void SetLevel(int tg, double level) { level_[Group(tg)][Lane(tg)] = static_cast<float>(level); }
    // Added to the level each frame by RenderGliding.
    void SetLevelStep(int tg, double step) { step_[Group(tg)][Lane(tg)] = static_cast<float>(step); }

    // The TG's current sample of its sine, before its level: that of the
    // last frame rendered.
    double Sine(int tg) const { return im_[Group(tg)][Lane(tg)]; }

    // Turns every oscillator one frame on, frames times, and writes the sum
    // of level × sine of each frame into out.
    void Render(float* out, int frames);
    // The same, with each level moving by its step every frame.
    void RenderGliding(float* out, int frames);

private:
    // TG n is in slot n - 1; groups of eight slots are turned together, and
    // an even number of groups lets the sum run in two independent chains.
    // Single precision is ample: its rounding moves a sine's frequency by
    // less than 0.001 Hz and, between normalizations, its amplitude by less
    // than 0.005 dB.
    static constexpr int kLanes = 8;
    static constexpr int kGroups = (kTgCount + 2 * kLanes - 1) / (2 * kLanes) * 2;
    using Lanes = float __attribute__((vector_size(kLanes * sizeof(float))));

    static std::size_t Group(int tg) { return static_cast<std::size_t>((tg - 1) / kLanes); }
    static int Lane(int tg) { return (tg - 1) % kLanes; }

    // Brings every vector back to unit length, against the slow drift of
    // rounding over many frames.
    void Normalize();
    template <typename Turn>
    void RenderNormalized(float* out, int frames, Turn turn);

    alignas(sizeof(Lanes)) std::array<Lanes, kGroups> cos_{};
    alignas(sizeof(Lanes)) std::array<Lanes, kGroups> sin_{};
    alignas(sizeof(Lanes)) std::array<Lanes, kGroups> re_{};
    alignas(sizeof(Lanes)) std::array<Lanes, kGroups> im_{};
    alignas(sizeof(Lanes)) std::array<Lanes, kGroups> level_{};
    alignas(sizeof(Lanes)) std::array<Lanes, kGroups> step_{};
    int framesSinceNormalization_ = 0;
};

}  // namespace zr7
