#pragma once

#include <array>

#include "sound/KeyNames.h"
#include "sound/OscillatorBank.h"
#include "sound/SampleRate.h"
#include "sound/ToneGenerators.h"
#include "sound/VoiceTable.h"

namespace zr7 {

// The gain at which no key can go beyond full scale while every TG level is
// at most 255: nine drawbars all out at 0 dB, their sines peaking together.
inline constexpr double kHeadroomGain = 1.0 / kManualDrawbarCount;

// The tone generator with the keys that sound through it: one sine
// oscillator per TG, running from the start whether heard or not, so that
// the sound stays phase-continuous while keys come and go, and a key that
// reaches a TG twice gets it once at the summed amplitude. Keys fade in and
// out over a short raised cosine, so that pressing or releasing one adds no
// click.
//
// Built for an audio thread: Render allocates nothing, takes no lock and
// makes no system call; nor does SetSampleRate. Everything else (SetVoices,
// Press, Release) runs between two Render calls on the same thread.
class ToneSynthesizer {
public:
    // Attack and release.
    static constexpr double kEnvelopeSeconds = 0.004;
    // The sound of held keys moves to a new voice table in a straight line
    // over this time instead of jumping.
    static constexpr double kGlideSeconds = 0.002;

    // A rate from kMinSampleRate to kMaxSampleRate.
    explicit ToneSynthesizer(int sampleRate = kDefaultSampleRate);

    // From the next frame on; a rate outside kMinSampleRate to
    // kMaxSampleRate is not taken. The sines go on from their phases at
    // their frequencies for the new rate, keys on their attack or release
    // from the same point of it, and a TG at or above half the rate, which
    // the rate cannot carry, is silent.
    void SetSampleRate(int sampleRate);
    int SampleRate() const { return sampleRate_; }
    // The attack and the glide in frames at the rate.
    int EnvelopeFrames() const { return envelopeFrames_; }
    int GlideFrames() const { return glideFrames_; }

    // The voices to play from the next frame on, kept by address: the table
    // must stay as it is until the next SetVoices. Held keys glide to their
    // new levels; a key on its attack finishes it at the levels it began
    // with and glides to the new ones from there, and a key on its release
    // fades out at its levels, so that no level ever jumps. TGs whose
    // frequency changed go on from the phase they have. Before the first
    // call, nothing sounds.
    void SetVoices(const VoiceTable* voices);

    // A key 0 to kKeyCount - 1 begins its attack (or turns back from its
    // release) or its release; a key already on its way there stays as it is.
    void Press(int key);
    void Release(int key);
    bool IsHeld(int key) const { return keys_[static_cast<size_t>(key)].Held; }
    // No key sounds, none is fading out, and no level is still gliding.
    bool IsSilent() const;

    // Writes the next frames, mono, unscaled: a TG's sine has the amplitude
    // the voice table gives it.
    void Render(float* out, int frames);

private:
    struct KeyState {
        bool Held = false;
        // On the raised cosine: 0 silent, envelopeFrames_ fully on.
        int Position = 0;
        bool Fading = false;  // in the list of keys on their attack or release
        // What the key sounds while it fades: its voice when the fade began,
        // a copy, since the voice table may change or be rewritten before
        // the fade ends.
        KeyVoice Voice;
    };

    void AddSteadyKey(int key, double sign);
    void JoinSteady(int key);
    void StartFading(int key);
    void GlideToSteady();
    int FramesToNextChange(int frames) const;
    void RenderFrames(float* out, int frames);
    void AdvanceFading(int frames);
    void AdvanceGlide(int frames);

    static constexpr int kMaxEnvelopeFrames = static_cast<int>(kEnvelopeSeconds * kMaxSampleRate + 0.5);

    void SetFrequencies();

    int sampleRate_ = 0;
    int envelopeFrames_ = 0;
    int glideFrames_ = 0;
    OscillatorBank bank_;
    // The level of each TG once a glide has ended: that of the held keys
    // past their attack. Index TG - 1.
    std::array<double, kTgCount> steadyLevel_{};
    int glideLeft_ = 0;
    const VoiceTable* voices_ = nullptr;
    std::array<KeyState, kKeyCount> keys_{};
    std::array<int, kKeyCount> fading_{};
    int fadingCount_ = 0;
    // The raised cosine from 0 to 1 over envelopeFrames_ frames.
    std::array<double, kMaxEnvelopeFrames + 1> envelope_{};
    // Those of the voice table in use, by TG number.
    std::array<double, kTgCount + 1> frequencies_{};
};

}  // namespace zr7
