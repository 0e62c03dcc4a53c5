#include "measure/NoteTracking.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>

#include "measure/KeyMatch.h"
#include "measure/SineFit.h"
#include "measure/Spectrum.h"
#include "sound/SampleRate.h"
#include "sound/ToneGenerators.h"

namespace zr7 {

namespace {

constexpr double kFrameSeconds = 0.08;
constexpr double kFrameHopSeconds = 0.02;
// Frames used for the first guess of the speed: every fourth, each with its
// strongest peaks.
constexpr size_t kSpeedFrameStep = 4;
constexpr int kSpeedPeaks = 3;
constexpr double kModeStepCents = 0.5;
constexpr double kModeWidthCents = 2;
constexpr double kNearModeCents = 5;
// A frame is of a key from this score on; a key's frames split a span where
// at least this many of them follow one another.
constexpr double kFrameMatch = 0.6;
constexpr int kShortestRun = 3;
// A split is placed between the best-matching frames among this many at the
// ends of the two runs.
constexpr size_t kSplitFrames = 4;

// -50 to 50 cents: the deviation from the nearest semitone.
double WithinSemitone(double cents)
{
    return cents - kCentsPerSemitone * std::round(cents / kCentsPerSemitone);
}

// The deviation of a frequency from the nearest TG in the generator's own
// tuning, within a semitone.
double CentsFromNearestTg(double frequency)
{
    static const std::array<double, kTgCount> frequencies = [] {
        std::array<double, kTgCount> tgs{};
        for (int tg = 1; tg <= kTgCount; ++tg)
            tgs[static_cast<size_t>(tg - 1)] = TgFrequency(tg, Tuning::Gear);
        return tgs;
    }();
    double nearest = 1e9;
    for (const double tg : frequencies) {
        const double cents = Cents(frequency / tg);
        if (std::abs(cents) < std::abs(nearest))
            nearest = cents;
    }
    return WithinSemitone(nearest);
}

struct Deviation {
    double Cents = 0;
    double Weight = 0;
};

// The deviation most of the weight lies at, on a circle of one semitone.
double ModeOnSemitoneCircle(const std::vector<Deviation>& deviations)
{
    double bestDensity = -1;
    double mode = 0;
    for (double at = -kCentsPerSemitone / 2; at < kCentsPerSemitone / 2; at += kModeStepCents) {
        double density = 0;
        for (const Deviation& d : deviations) {
            const double apart = WithinSemitone(d.Cents - at) / kModeWidthCents;
            density += d.Weight * std::exp(-apart * apart);
        }
        if (density > bestDensity) {
            bestDensity = density;
            mode = at;
        }
    }
    // The weighted mean of those near it, on the circle.
    std::complex<double> sum;
    for (const Deviation& d : deviations)
        if (std::abs(WithinSemitone(d.Cents - mode)) <= kNearModeCents)
            sum += d.Weight * std::polar(1.0, 2 * std::numbers::pi * d.Cents / kCentsPerSemitone);
    return std::abs(sum) > 0 ? std::arg(sum) * kCentsPerSemitone / (2 * std::numbers::pi) : mode;
}

}  // namespace

NoteTracking::NoteTracking(const float* samples, int sampleRate, std::vector<Span> spans)
    : samples_(samples), sampleRate_(sampleRate), spans_(std::move(spans)),
      frameLength_(FramesOfSeconds(kFrameSeconds, sampleRate))
{
    const int64_t hop = FramesOfSeconds(kFrameHopSeconds, sampleRate);
    for (size_t s = 0; s < spans_.size(); ++s) {
        const Span& span = spans_[s];
        if (span.Length() <= frameLength_) {
            frames_.push_back({s, span.Start, span.Length(), {}});
            continue;
        }
        for (int64_t start = span.Start; start + frameLength_ <= span.End; start += hop)
            frames_.push_back({s, start, frameLength_, {}});
    }
}

double NoteTracking::SpeedCentsWithinSemitone() const
{
    Spectrum spectrum(PowerOfTwoAtLeast(static_cast<int>(2 * frameLength_)), sampleRate_);
    std::vector<Deviation> deviations;
    for (size_t f = 0; f < frames_.size(); f += kSpeedFrameStep) {
        spectrum.Take(samples_ + frames_[f].Start, static_cast<int>(frames_[f].Length));
        for (const Spectrum::Peak& peak : spectrum.StrongestPeaks(kSpeedPeaks))
            deviations.push_back({CentsFromNearestTg(peak.Frequency), peak.Amplitude * peak.Amplitude});
    }
    return deviations.empty() ? 0 : ModeOnSemitoneCircle(deviations);
}

void NoteTracking::MatchFrames(const DesignedRun& run, const std::vector<double>& ratios,
                               const std::function<void(double done)>& tick)
{
    Spectrum spectrum(PowerOfTwoAtLeast(static_cast<int>(2 * frameLength_)), sampleRate_);
    for (size_t f = 0; f < frames_.size(); ++f) {
        Frame& frame = frames_[f];
        spectrum.Take(samples_ + frame.Start, static_cast<int>(frame.Length));
        frame.Matches.clear();
        for (const double ratio : ratios) {
            const KeyMatch match = BestKey(spectrum, run, ratio);
            frame.Matches.push_back({static_cast<int16_t>(match.Key), static_cast<float>(match.Score)});
        }
        if (tick)
            tick(static_cast<double>(f + 1) / static_cast<double>(frames_.size()));
    }
}

double NoteTracking::TotalScore(size_t ratio) const
{
    double total = 0;
    for (const Frame& frame : frames_)
        total += frame.Matches[ratio].Score;
    return total;
}

int64_t NoteTracking::Split(const DesignedRun& run, double ratio, size_t before, int beforeKey, size_t after,
                            int afterKey) const
{
    const Frame& first = frames_[before];
    const Frame& second = frames_[after];
    const int64_t from = first.Start + first.Length / 2;
    const int64_t to = second.Start + second.Length / 2;
    // The key's sines fitted to its frame, as a model of the sound around it.
    struct Model {
        std::vector<double> Omegas;
        std::vector<std::complex<double>> Amplitudes;
        double Centre = 0;
    };
    auto model = [&](const Frame& frame, int key) -> std::optional<Model> {
        Model fitted;
        std::vector<double> frequencies;
        for (const DesignedTg& tg : run.Keys[static_cast<size_t>(key)]) {
            frequencies.push_back(tg.Frequency * ratio);
            fitted.Omegas.push_back(2 * std::numbers::pi * tg.Frequency * ratio / sampleRate_);
        }
        auto amplitudes = FitSines(samples_ + frame.Start, static_cast<int>(frame.Length), frequencies, sampleRate_);
        if (!amplitudes)
            return std::nullopt;
        fitted.Amplitudes = std::move(*amplitudes);
        fitted.Centre = static_cast<double>(frame.Start) + (static_cast<double>(frame.Length) - 1) / 2;
        return fitted;
    };
    const auto a = model(first, beforeKey);
    const auto b = model(second, afterKey);
    if (!a || !b || to <= from)
        return (from + to) / 2;
    // The squared error of each model from `from` on, sample by sample.
    auto errors = [&](const Model& m) {
        std::vector<double> squares(static_cast<size_t>(to - from));
        std::vector<std::complex<double>> phasors, steps;
        for (size_t j = 0; j < m.Omegas.size(); ++j) {
            phasors.push_back(m.Amplitudes[j] * std::polar(1.0, m.Omegas[j] * (static_cast<double>(from) - m.Centre)));
            steps.push_back(std::polar(1.0, m.Omegas[j]));
        }
        for (int64_t n = from; n < to; ++n) {
            double value = 0;
            for (size_t j = 0; j < phasors.size(); ++j) {
                value += phasors[j].real();
                phasors[j] *= steps[j];
            }
            const double error = samples_[n] - value;
            squares[static_cast<size_t>(n - from)] = error * error;
        }
        return squares;
    };
    const std::vector<double> beforeErrors = errors(*a);
    const std::vector<double> afterErrors = errors(*b);
    // The split t makes Σ before-errors up to t + Σ after-errors from t least.
    double cost = 0;
    for (const double e : afterErrors)
        cost += e;
    double least = cost;
    int64_t split = from;
    for (size_t i = 0; i < beforeErrors.size(); ++i) {
        cost += beforeErrors[i] - afterErrors[i];
        if (cost < least) {
            least = cost;
            split = from + static_cast<int64_t>(i) + 1;
        }
    }
    return split;
}

std::vector<Span> NoteTracking::Notes(const DesignedRun& run, const std::vector<double>& ratios, size_t ratio) const
{
    std::vector<Span> notes;
    size_t f = 0;
    for (size_t s = 0; s < spans_.size(); ++s) {
        // Runs of frames matching one key well, as first and last frame.
        struct Run {
            int Key;
            size_t First;
            size_t Last;
        };
        // The frame of a run that matches best among its few nearest to one end.
        auto bestNear = [&](const Run& r, bool atEnd) {
            const size_t from = atEnd ? std::max(r.First, r.Last + 1 - std::min<size_t>(r.Last + 1, kSplitFrames)) : r.First;
            const size_t to = atEnd ? r.Last : std::min(r.Last, r.First + kSplitFrames - 1);
            size_t best = from;
            for (size_t i = from; i <= to; ++i)
                if (frames_[i].Matches[ratio].Score > frames_[best].Matches[ratio].Score)
                    best = i;
            return best;
        };
        std::vector<Run> runs;
        while (f < frames_.size() && frames_[f].SpanIndex == s) {
            const Match& match = frames_[f].Matches[ratio];
            const bool good = match.Score >= kFrameMatch;
            if (good && !runs.empty() && runs.back().Key == match.Key && runs.back().Last + 1 == f)
                runs.back().Last = f;
            else if (good)
                runs.push_back({match.Key, f, f});
            ++f;
        }
        std::erase_if(runs, [](const Run& r) { return r.Last - r.First + 1 < static_cast<size_t>(kShortestRun); });
        // Runs of one key with only unmatched frames between them are one.
        std::vector<Run> merged;
        for (const Run& r : runs) {
            if (!merged.empty() && merged.back().Key == r.Key)
                merged.back().Last = r.Last;
            else
                merged.push_back(r);
        }
        int64_t start = spans_[s].Start;
        for (size_t i = 1; i < merged.size(); ++i) {
            const int64_t split = Split(run, ratios[ratio], bestNear(merged[i - 1], true), merged[i - 1].Key,
                                        bestNear(merged[i], false), merged[i].Key);
            notes.push_back({start, split});
            start = split;
        }
        notes.push_back({start, spans_[s].End});
    }
    return notes;
}

}  // namespace zr7
