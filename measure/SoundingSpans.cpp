#include "measure/SoundingSpans.h"

#include <algorithm>
#include <cmath>

#include "sound/SampleRate.h"

namespace zr7 {

namespace {

constexpr double kHopSeconds = 0.0025;
constexpr int kHopsPerWindow = 4;  // 10 ms
// The quietest and loudest stretches, as parts of all windows.
constexpr double kQuietShare = 0.05;
constexpr double kLoudShare = 0.95;
// The threshold lies this far above the quiet stretches and below the loud
// ones, in dB: never closer to the loudest than kBelowLoudest, never below
// kBelowLoudestAtMost under it.
constexpr double kAboveQuiet = 10;
constexpr double kBelowLoudest = 20;
constexpr double kBelowLoudestAtMost = 35;
constexpr double kDeepest = 100;

double Decibels(double amplitude)
{
    return 20 * std::log10(std::max(amplitude, 1e-30));
}

double Share(std::vector<float> values, double share)
{
    const auto at = static_cast<size_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

}  // namespace

std::vector<Span> SoundingSpans(const float* samples, int64_t frames, int sampleRate)
{
    const int64_t hop = std::max<int64_t>(1, FramesOfSeconds(kHopSeconds, sampleRate));
    const int64_t hops = (frames + hop - 1) / hop;
    std::vector<float> hopPeaks(static_cast<size_t>(hops), 0.0f);
    for (int64_t i = 0; i < frames; ++i) {
        float& peak = hopPeaks[static_cast<size_t>(i / hop)];
        peak = std::max(peak, std::abs(samples[i]));
    }
    // Window w covers hops w to w + kHopsPerWindow - 1.
    const int64_t windows = std::max<int64_t>(1, hops - kHopsPerWindow + 1);
    std::vector<float> windowPeaks(static_cast<size_t>(windows), 0.0f);
    for (int64_t w = 0; w < windows; ++w)
        for (int64_t h = w; h < std::min(hops, w + kHopsPerWindow); ++h)
            windowPeaks[static_cast<size_t>(w)] = std::max(windowPeaks[static_cast<size_t>(w)], hopPeaks[static_cast<size_t>(h)]);

    const double loud = Decibels(Share(windowPeaks, kLoudShare));
    const double quiet = std::max(Decibels(Share(windowPeaks, kQuietShare)), loud - kDeepest);
    const double threshold =
        std::min(loud - kBelowLoudest, std::max(quiet + kAboveQuiet, loud - kBelowLoudestAtMost));
    const double level = std::pow(10.0, threshold / 20);

    // A run of windows above the threshold sounds from the first of its
    // hops above it to the last.
    std::vector<Span> spans;
    int64_t start = -1;
    for (int64_t w = 0; w <= windows; ++w) {
        const bool sounds = w < windows && windowPeaks[static_cast<size_t>(w)] >= level;
        if (sounds && start < 0)
            start = w;
        if (!sounds && start >= 0) {
            int64_t first = start;
            while (hopPeaks[static_cast<size_t>(first)] < level)
                ++first;
            int64_t last = std::min(hops, w - 1 + kHopsPerWindow) - 1;
            while (hopPeaks[static_cast<size_t>(last)] < level)
                --last;
            spans.push_back({first * hop, std::min(frames, (last + 1) * hop)});
            start = -1;
        }
    }
    return spans;
}

}  // namespace zr7
