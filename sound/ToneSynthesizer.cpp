#include "sound/ToneSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zr7 {

namespace {

size_t Index(int value)
{
    return static_cast<size_t>(value);
}

}  // namespace

ToneSynthesizer::ToneSynthesizer(int sampleRate)
{
    SetSampleRate(IsSampleRate(sampleRate) ? sampleRate : kDefaultSampleRate);
}

void ToneSynthesizer::SetSampleRate(int sampleRate)
{
    if (!IsSampleRate(sampleRate) || sampleRate == sampleRate_)
        return;
    const int oldEnvelopeFrames = envelopeFrames_;
    sampleRate_ = sampleRate;
    envelopeFrames_ = static_cast<int>(FramesOfSeconds(kEnvelopeSeconds, sampleRate));
    glideFrames_ = static_cast<int>(FramesOfSeconds(kGlideSeconds, sampleRate));
    for (int position = 0; position <= envelopeFrames_; ++position)
        envelope_[Index(position)] = 0.5 - 0.5 * std::cos(std::numbers::pi * position / envelopeFrames_);
    SetFrequencies();

    // Keys on their attack or release stay as far through it, keys fully on
    // at its end; a glide under way takes the new glide's length from where
    // it is.
    for (KeyState& state : keys_) {
        if (state.Fading)
            state.Position = static_cast<int>(std::lround(static_cast<double>(state.Position) * envelopeFrames_ /
                                                          oldEnvelopeFrames));
        else
            state.Position = state.Held ? envelopeFrames_ : 0;
    }
    if (glideLeft_ > 0)
        GlideToSteady();
}

void ToneSynthesizer::SetFrequencies()
{
    for (int tg = 1; tg <= kTgCount; ++tg)
        bank_.SetFrequency(tg, frequencies_[Index(tg)], sampleRate_);
}

void ToneSynthesizer::SetVoices(const VoiceTable* voices)
{
    // The table in use before may already be rewritten by its owner: only
    // the copy of its frequencies is compared.
    for (int tg = 1; tg <= kTgCount; ++tg) {
        const double frequency = voices->Frequencies[Index(tg)];
        if (frequency != frequencies_[Index(tg)]) {
            bank_.SetFrequency(tg, frequency, sampleRate_);
            frequencies_[Index(tg)] = frequency;
        }
    }
    voices_ = voices;
    // The steady levels of the keys fully on, from the new voices.
    steadyLevel_.fill(0);
    for (int key = 0; key < kKeyCount; ++key) {
        const KeyState& state = keys_[Index(key)];
        if (!state.Held || state.Fading)
            continue;
        const KeyVoice& voice = voices_->Keys[Index(key)];
        for (int i = 0; i < voice.TgCount; ++i)
            steadyLevel_[Index(voice.Tgs[Index(i)] - 1)] += voice.Amplitudes[Index(i)];
    }
    GlideToSteady();
}

void ToneSynthesizer::Press(int key)
{
    if (key < 0 || key >= kKeyCount || keys_[Index(key)].Held)
        return;
    KeyState& state = keys_[Index(key)];
    state.Held = true;
    // A key on its release turns back from where it is.
    if (!state.Fading)
        StartFading(key);
}

void ToneSynthesizer::Release(int key)
{
    if (key < 0 || key >= kKeyCount || !keys_[Index(key)].Held)
        return;
    KeyState& state = keys_[Index(key)];
    state.Held = false;
    // A key on its attack turns back from where it is; a key fully on leaves
    // the steady levels for the release. During a glide the levels hold the
    // part of the old voice that the glide has not yet taken away: the key
    // takes its new voice out, and the rest glides away with the others.
    if (!state.Fading) {
        AddSteadyKey(key, -1);
        StartFading(key);
    }
}

bool ToneSynthesizer::IsSilent() const
{
    return fadingCount_ == 0 && glideLeft_ == 0 &&
           std::none_of(keys_.begin(), keys_.end(), [](const KeyState& state) { return state.Held; });
}

void ToneSynthesizer::Render(float* out, int frames)
{
    while (frames > 0) {
        const int count = FramesToNextChange(frames);
        RenderFrames(out, count);
        // The glide first: a key whose attack ends here may start a new one.
        AdvanceGlide(count);
        AdvanceFading(count);
        out += count;
        frames -= count;
    }
}

// Adds a key that is fully on to the steady levels (sign 1), or takes it
// out (sign -1), during a glide as well as after it.
void ToneSynthesizer::AddSteadyKey(int key, double sign)
{
    if (voices_ == nullptr)
        return;
    const KeyVoice& voice = voices_->Keys[Index(key)];
    for (int i = 0; i < voice.TgCount; ++i) {
        const int tg = voice.Tgs[Index(i)];
        const double amplitude = sign * voice.Amplitudes[Index(i)];
        bank_.SetLevel(tg, bank_.Level(tg) + amplitude);
        steadyLevel_[Index(tg - 1)] += amplitude;
    }
}

// A key at the end of its attack joins the steady levels: the bank takes
// over the levels it faded in with, and glides from there to those of the
// voices in use when the table changed during the attack.
void ToneSynthesizer::JoinSteady(int key)
{
    const KeyVoice& faded = keys_[Index(key)].Voice;
    if (voices_ == nullptr || faded == voices_->Keys[Index(key)]) {
        AddSteadyKey(key, 1);
        return;
    }
    for (int i = 0; i < faded.TgCount; ++i) {
        const int tg = faded.Tgs[Index(i)];
        bank_.SetLevel(tg, bank_.Level(tg) + faded.Amplitudes[Index(i)]);
    }
    const KeyVoice& voice = voices_->Keys[Index(key)];
    for (int i = 0; i < voice.TgCount; ++i)
        steadyLevel_[Index(voice.Tgs[Index(i)] - 1)] += voice.Amplitudes[Index(i)];
    GlideToSteady();
}

void ToneSynthesizer::StartFading(int key)
{
    KeyState& state = keys_[Index(key)];
    state.Fading = true;
    state.Voice = voices_ != nullptr ? voices_->Keys[Index(key)] : KeyVoice{};
    fading_[Index(fadingCount_++)] = key;
}

// The bank moves from the levels it has to the steady levels in a straight
// line over the glide's frames; a glide under way starts again from where
// it is.
void ToneSynthesizer::GlideToSteady()
{
    bool changed = false;
    for (int tg = 1; tg <= kTgCount; ++tg) {
        const double step = (steadyLevel_[Index(tg - 1)] - bank_.Level(tg)) / glideFrames_;
        bank_.SetLevelStep(tg, step);
        changed = changed || step != 0;
    }
    glideLeft_ = changed ? glideFrames_ : 0;
}

// The frames up to the end of the glide or of the first attack or release
// to end, at most frames.
int ToneSynthesizer::FramesToNextChange(int frames) const
{
    int count = frames;
    if (glideLeft_ > 0)
        count = std::min(count, glideLeft_);
    for (int i = 0; i < fadingCount_; ++i) {
        const KeyState& state = keys_[Index(fading_[Index(i)])];
        count = std::min(count, state.Held ? envelopeFrames_ - state.Position : state.Position);
    }
    return count;
}

void ToneSynthesizer::RenderFrames(float* out, int frames)
{
    if (fadingCount_ == 0) {
        if (glideLeft_ > 0)
            bank_.RenderGliding(out, frames);
        else
            bank_.Render(out, frames);
        return;
    }
    // Frame by frame: the keys on their attack or release read each TG's
    // sine of every frame.
    for (int frame = 0; frame < frames; ++frame) {
        if (glideLeft_ > 0)
            bank_.RenderGliding(out + frame, 1);
        else
            bank_.Render(out + frame, 1);
        double sum = 0;
        for (int i = 0; i < fadingCount_; ++i) {
            const int key = fading_[Index(i)];
            const KeyState& state = keys_[Index(key)];
            const int position = state.Held ? state.Position + frame + 1 : state.Position - frame - 1;
            const KeyVoice& voice = state.Voice;
            double keySum = 0;
            for (int t = 0; t < voice.TgCount; ++t)
                keySum += voice.Amplitudes[Index(t)] * bank_.Sine(voice.Tgs[Index(t)]);
            sum += envelope_[Index(position)] * keySum;
        }
        out[frame] = static_cast<float>(out[frame] + sum);
    }
}

// Moves the keys on their attack or release on; a key whose attack ends
// joins the steady levels, one whose release ends is silent.
void ToneSynthesizer::AdvanceFading(int frames)
{
    int kept = 0;
    for (int i = 0; i < fadingCount_; ++i) {
        const int key = fading_[Index(i)];
        KeyState& state = keys_[Index(key)];
        state.Position += state.Held ? frames : -frames;
        if (state.Held && state.Position == envelopeFrames_) {
            state.Fading = false;
            JoinSteady(key);
        } else if (!state.Held && state.Position == 0) {
            state.Fading = false;
        } else {
            fading_[Index(kept++)] = key;
        }
    }
    fadingCount_ = kept;
}

void ToneSynthesizer::AdvanceGlide(int frames)
{
    if (glideLeft_ == 0)
        return;
    glideLeft_ -= frames;
    if (glideLeft_ > 0)
        return;
    // Exactly the steady levels, whatever the rounding of the steps.
    for (int tg = 1; tg <= kTgCount; ++tg) {
        bank_.SetLevel(tg, steadyLevel_[Index(tg - 1)]);
        bank_.SetLevelStep(tg, 0);
    }
}

}  // namespace zr7
