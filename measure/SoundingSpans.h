#pragma once

#include <cstdint>
#include <vector>

namespace zr7 {

// A stretch of a recording, in frames from its start.
struct Span {
    int64_t Start = 0;
    int64_t End = 0;
    int64_t Length() const { return End - Start; }
};

// Where the recording sounds, from its envelope: the peak level in windows
// of 10 ms, 2.5 ms apart, against a threshold set between the level of its
// quietest stretches and that of its loudest, so that gaps of 20 ms between
// notes show while a note's own rise and fall and a softer note do not. A
// run played without gaps is one span.
std::vector<Span> SoundingSpans(const float* samples, int64_t frames, int sampleRate);

}  // namespace zr7
