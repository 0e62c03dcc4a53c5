#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "sound/SampleRate.h"
#include "sound/VoiceTable.h"

namespace zr7 {

// Keys played one after another, each held for the note length and then
// released for the gap, whose start holds the release, at a sample rate
// from kMinSampleRate to kMaxSampleRate.
struct KeyRun {
    std::vector<int> Keys;
    double NoteSeconds = 0.4;
    double GapSeconds = 0.1;
    int SampleRate = kDefaultSampleRate;
};

// All keys of the manual, lowest first.
std::vector<int> AllKeys();

// The length of the run in frames at its rate.
int64_t KeyRunFrames(const KeyRun& run);

// The gain that a file of the run is written at: kHeadroomGain, or less if
// a key's amplitudes add up to more than 1 / kHeadroomGain (taper levels
// above 255), so that no sample goes beyond full scale.
double KeyRunGain(const VoiceTable& voices, const KeyRun& run);

// Renders the run with KeyRunGain, handing the samples to write block by
// block, in order.
void RenderKeyRun(const VoiceTable& voices, const KeyRun& run,
                  const std::function<void(const float* samples, int frames)>& write);

}  // namespace zr7
