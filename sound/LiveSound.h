#pragma once

#include <atomic>
#include <cstdint>

#include "sound/ToneSynthesizer.h"
#include "sound/VoiceTableExchange.h"

namespace zr7 {

// The synthesizer as a window plays it live through an audio callback. The
// window's thread holds keys, sets the volume and publishes a new voice
// table whenever the levels change; the audio thread renders blocks. The
// audio thread never waits: at the start of each block it takes the newest
// voice table and the keys held at that moment.
class LiveSound {
public:
    // Window's thread: build the next voice table here, then publish it.
    VoiceTable& VoicesToWrite() { return exchange_.ToWrite(); }
    void PublishVoices() { exchange_.Publish(); }

    // Window's thread. A key pressed and released again between two blocks
    // is not heard.
    void SetKeyHeld(int key, bool held);
    void ReleaseAllKeys();
    // A gain on top of kHeadroomGain: 1 plays a key with all nine drawbars
    // at level 255 just up to full scale.
    void SetVolume(float volume) { volume_.store(volume, std::memory_order_relaxed); }

    // Audio thread: the next block, mono. Allocates nothing, takes no lock.
    void Render(float* out, int frames);

private:
    void TakeHeldKeys();

    VoiceTableExchange exchange_;
    std::atomic<uint64_t> heldKeys_{0};
    std::atomic<float> volume_{1};

    // The audio thread's own.
    ToneSynthesizer synthesizer_;
    const VoiceTable* playing_ = nullptr;
    uint64_t keysPlayed_ = 0;
    float volumePlayed_ = 1;
};

}  // namespace zr7
