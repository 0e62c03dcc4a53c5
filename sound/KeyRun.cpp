/*
 * Renders a run of keys in blocks at one fixed gain. The gain is worked out from the voice table
 * before the first sample, so that a single pass is enough and the keys keep their balance.
 * KeyRunFrames adds up the same rounded lengths that RenderKeyRun plays, so the two agree to the
 * frame.
 */
#include "sound/KeyRun.h"

#include <algorithm>
#include <cmath>

#include "sound/ToneSynthesizer.h"

namespace zr7 {

namespace {

constexpr int kBlockFrames = 4096;

}  // namespace

std::vector<int> AllKeys()
{
    std::vector<int> keys(kKeyCount);
    for (int key = 0; key < kKeyCount; ++key)
        keys[static_cast<size_t>(key)] = key;
    return keys;
}

int64_t KeyRunFrames(const KeyRun& run)
{
    return static_cast<int64_t>(run.Keys.size()) *
           (FramesOfSeconds(run.NoteSeconds, run.SampleRate) + FramesOfSeconds(run.GapSeconds, run.SampleRate));
}

double KeyRunGain(const VoiceTable& voices, const KeyRun& run)
{
    double loudest = 0;
    for (int key : run.Keys) {
        const KeyVoice& voice = voices.Keys[static_cast<size_t>(key)];
        double sum = 0;
        for (int i = 0; i < voice.TgCount; ++i)
            sum += std::abs(voice.Amplitudes[static_cast<size_t>(i)]);
        loudest = std::max(loudest, sum);
    }
    // A key's amplitudes summed without their signs bound its wave, whatever the phases. Were
    // kHeadroomGain 0.1, a sum of 20 would reach 2, so the run would be written at 1 / 20 = 0.05
    // instead. An empty run gets kHeadroomGain.
    return loudest * kHeadroomGain > 1 ? 1 / loudest : kHeadroomGain;
}

void RenderKeyRun(const VoiceTable& voices, const KeyRun& run,
                  const std::function<void(const float* samples, int frames)>& write)
{
    ToneSynthesizer synthesizer(run.SampleRate);
    synthesizer.SetVoices(&voices);
    const auto gain = static_cast<float>(KeyRunGain(voices, run));
    std::vector<float> block(kBlockFrames);

    // Renders the frames, in blocks, and writes them scaled.
    auto play = [&](int64_t frames) {
        while (frames > 0) {
            const int count = static_cast<int>(std::min<int64_t>(frames, kBlockFrames));
            synthesizer.Render(block.data(), count);
            for (int i = 0; i < count; ++i)
                block[static_cast<size_t>(i)] *= gain;
            write(block.data(), count);
            frames -= count;
        }
    };
    for (int key : run.Keys) {
        synthesizer.Press(key);
        play(FramesOfSeconds(run.NoteSeconds, run.SampleRate));
        synthesizer.Release(key);
        play(FramesOfSeconds(run.GapSeconds, run.SampleRate));
    }
}

}  // namespace zr7
