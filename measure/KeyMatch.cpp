#include "measure/KeyMatch.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zr7 {

namespace {

// A partial is missing where the spectrum holds less than a tenth (20 dB
// below) of the amplitude the key's design gives it, scaled to the sound.
constexpr double kMissingShare = 0.1;
// Keys whose scores lie this close are equally good.
constexpr double kSameScore = 1e-3;

double Score(const Spectrum& spectrum, const std::vector<DesignedTg>& tgs, double ratio, double width)
{
    const double power = spectrum.MeanPower();
    if (tgs.empty() || !(power > 0))
        return 0;
    double found = 0;
    double designed = 0;
    std::array<double, kManualDrawbarCount> amplitudes{};
    for (size_t i = 0; i < tgs.size(); ++i) {
        const double frequency = tgs[i].Frequency * ratio;
        amplitudes[i] = spectrum.AmplitudeAt(frequency);
        if (width > 1)
            amplitudes[i] = std::max(amplitudes[i], spectrum.PeakBetween(frequency / width, frequency * width).Amplitude);
        found += amplitudes[i] * amplitudes[i];
        designed += tgs[i].Amplitude * tgs[i].Amplitude;
    }
    if (!(designed > 0))
        return 0;
    const double scale = std::sqrt(found / designed);
    double missing = 0;
    for (size_t i = 0; i < tgs.size(); ++i)
        if (amplitudes[i] < kMissingShare * scale * tgs[i].Amplitude)
            missing += tgs[i].Amplitude * tgs[i].Amplitude;
    const double explained = std::min(1.0, found / 2 / power);
    return explained * (1 - missing / designed);
}

// Each key reaches a TG once, so two keys with as many TGs, each of one in
// the other, have the same.
bool SameTgs(const std::vector<DesignedTg>& a, const std::vector<DesignedTg>& b)
{
    return a.size() == b.size() && std::all_of(a.begin(), a.end(), [&b](const DesignedTg& x) {
               return std::any_of(b.begin(), b.end(), [&x](const DesignedTg& y) { return x.Tg == y.Tg; });
           });
}

}  // namespace

KeyMatch BestKey(const Spectrum& spectrum, const DesignedRun& run, double ratio, double widthCents)
{
    const double width = RatioOfCents(widthCents);
    KeyMatch best;
    for (int key = 0; key < kKeyCount; ++key) {
        const double score = Score(spectrum, run.Keys[static_cast<size_t>(key)], ratio, width);
        if (score > best.Score + kSameScore) {
            best = {key, score, {}};
        } else if (best.Key >= 0 && score > best.Score - kSameScore &&
                   SameTgs(run.Keys[static_cast<size_t>(key)], run.Keys[static_cast<size_t>(best.Key)])) {
            best.AsWell.push_back(key);
        }
    }
    return best;
}

}  // namespace zr7
