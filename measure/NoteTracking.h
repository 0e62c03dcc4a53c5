#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "measure/DesignedRun.h"
#include "measure/SoundingSpans.h"

namespace zr7 {

// The notes of a recording, found in two steps: the spans where it sounds
// (SoundingSpans), then, frame by frame over each span, the key that its
// sound matches best for each speed ratio that the generator may run at.
// A span in which the matched key changes, as in a run played without
// gaps, is split where it changes.
class NoteTracking {
public:
    // The frames of every span: 80 ms long, 20 ms apart.
    NoteTracking(const float* samples, int sampleRate, std::vector<Span> spans);

    // The generator's speed against its own tuning in cents, to within a
    // semitone: the deviation of the strongest partials of every fourth
    // frame from the nearest TG, -50 to 50 cents.
    double SpeedCentsWithinSemitone() const;

    // Matches every frame against every key for each of the ratios; `tick`
    // is called after each frame with the share done.
    void MatchFrames(const DesignedRun& run, const std::vector<double>& ratios,
                     const std::function<void(double done)>& tick);

    // How well the frames match their best keys at the ratio of that index:
    // the sum of their scores.
    double TotalScore(size_t ratio) const;

    // The notes at the ratio of that index, in time order. Where a span is
    // split, the split lies where the sound stops being the one key's and
    // becomes the other's: the sines of each key, fitted to the frame of
    // its run nearest the other that matches it best, explain the sound
    // before and after the split best.
    std::vector<Span> Notes(const DesignedRun& run, const std::vector<double>& ratios, size_t ratio) const;

    const std::vector<Span>& Spans() const { return spans_; }

private:
    int64_t Split(const DesignedRun& run, double ratio, size_t before, int beforeKey, size_t after,
                  int afterKey) const;

    struct Match {
        int16_t Key = -1;
        float Score = 0;
    };
    struct Frame {
        size_t SpanIndex = 0;
        int64_t Start = 0;
        int64_t Length = 0;
        std::vector<Match> Matches;  // by ratio
    };

    const float* samples_;
    int sampleRate_;
    std::vector<Span> spans_;
    int64_t frameLength_;
    std::vector<Frame> frames_;
};

}  // namespace zr7
