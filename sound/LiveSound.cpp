#include "sound/LiveSound.h"

namespace zr7 {

namespace {

uint64_t KeyBit(int key)
{
    return uint64_t{1} << key;
}

}  // namespace

static_assert(kKeyCount <= 64, "the held keys are the bits of one word");

void LiveSound::SetKeyHeld(int key, bool held)
{
    if (key < 0 || key >= kKeyCount)
        return;
    if (held)
        heldKeys_.fetch_or(KeyBit(key), std::memory_order_relaxed);
    else
        heldKeys_.fetch_and(~KeyBit(key), std::memory_order_relaxed);
}

void LiveSound::ReleaseAllKeys()
{
    heldKeys_.store(0, std::memory_order_relaxed);
}

void LiveSound::Render(float* out, int frames)
{
    const VoiceTable* newest = exchange_.TakeNewest();
    if (newest != playing_) {
        synthesizer_.SetVoices(newest);
        playing_ = newest;
    }
    TakeHeldKeys();
    synthesizer_.Render(out, frames);

    // The volume moves in a straight line over the block, so that a change
    // does not click.
    const float volume = volume_.load(std::memory_order_relaxed);
    const float step = (volume - volumePlayed_) / static_cast<float>(frames > 0 ? frames : 1);
    for (int i = 0; i < frames; ++i)
        out[i] *= static_cast<float>(kHeadroomGain) * (volumePlayed_ + step * static_cast<float>(i + 1));
    volumePlayed_ = volume;
}

void LiveSound::TakeHeldKeys()
{
    const uint64_t held = heldKeys_.load(std::memory_order_relaxed);
    const uint64_t changed = held ^ keysPlayed_;
    for (int key = 0; key < kKeyCount; ++key) {
        if ((changed & KeyBit(key)) == 0)
            continue;
        if ((held & KeyBit(key)) != 0)
            synthesizer_.Press(key);
        else
            synthesizer_.Release(key);
    }
    keysPlayed_ = held;
}

}  // namespace zr7
