#pragma once

// Reading a recording of the null sink's monitor. On a busy machine the
// stream can run dry for a moment: PulseAudio then plays silence and the
// rest of the sound comes later. The content is checked on stretches
// without such a gap.

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace zr7::testing {

// A gap: this many samples in a row at zero, which no held key makes.
inline constexpr size_t kGapSamples = 24;

// The first start from `from` on at which `length` samples without a gap
// lie before `to`; nothing if there is none.
inline std::optional<size_t> GapFreeStretch(const std::vector<float>& samples, size_t from, size_t to, size_t length)
{
    to = std::min(to, samples.size());
    size_t start = from;
    size_t zeros = 0;
    for (size_t i = from; i < to; ++i) {
        zeros = std::abs(samples[i]) < 1e-7f ? zeros + 1 : 0;
        if (zeros >= kGapSamples)
            start = i + 1;
        else if (i + 1 - start >= length)
            return start;
    }
    return std::nullopt;
}

// Where sound starts after at least `silence` samples below a whisper: the
// notes of a run, each after its gap.
inline std::vector<size_t> Onsets(const std::vector<float>& samples, size_t silence)
{
    std::vector<size_t> onsets;
    size_t quiet = silence;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < 1e-3f) {
            ++quiet;
            continue;
        }
        if (quiet >= silence)
            onsets.push_back(i);
        quiet = 0;
    }
    return onsets;
}

}  // namespace zr7::testing
