/*
 * Turns one note of a recording into a key and the frequencies and amplitudes of its partials.
 * Note picks the steady middle, Look stores its spectrum, and Identify, AddPitchDeviations and
 * PlacePartials read that stored spectrum, so Look must have run on the same note first.
 * RefinePitch and Fit go back to the samples and need the frequencies that PlacePartials set.
 */
#include "measure/NoteFit.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "measure/KeyMatch.h"
#include "measure/SineFit.h"
#include "sound/SampleRate.h"

namespace zr7 {

namespace {

// The middle leaves out this much of each end: the rise and fall of the
// note, a key click, and the uncertainty of a split between notes played
// without a gap.
constexpr double kTrimSeconds = 0.02;
constexpr double kTrimShare = 0.05;
// Longer middles are cut to their centre: a generator's speed drifts.
constexpr double kLongestMiddleSeconds = 1.0;
constexpr double kSpectrumSeconds = 0.25;
// A partial's peak is sought this far around its frequency at most.
constexpr double kWidestSearchCents = 90;
// A note's key is told with its partials up to this far off their pitch.
constexpr double kIdentifyWidthCents = 45;
// Peaks weaker than these shares of the note's strongest tell nothing of
// their pitch.
constexpr double kPitchPeakShare = 0.1;
constexpr double kOffPeakShare = 0.05;
constexpr double kSpeedPartialShare = 0.02;

// The amplitude of the strongest peak; 0 for none.
double StrongestAmplitude(const std::vector<Spectrum::Peak>& peaks)
{
    double strongest = 0;
    for (const Spectrum::Peak& peak : peaks)
        strongest = std::max(strongest, peak.Amplitude);
    return strongest;
}

}  // namespace

// The samples and the run are kept by pointer and reference, so both must outlive the fitter.
NoteFitter::NoteFitter(const float* samples, int sampleRate, const DesignedRun& run)
    : samples_(samples), sampleRate_(sampleRate), run_(run),
      spectrum_(PowerOfTwoAtLeast(static_cast<int>(2 * kSpectrumSeconds * sampleRate)), sampleRate)
{
}

NoteFit NoteFitter::Note(Span whole) const
{
    NoteFit note;
    note.Whole = whole;
    const double seconds = SecondsOfFrames(whole.Length(), sampleRate_);
    if (seconds < kShortestNoteSeconds) {
        // An empty middle marks the note as too short; its Key stays -1, which must not reach the
        // methods that index the run by key.
        note.Middle = {whole.Start, whole.Start};
        return note;
    }
    // A note of 2 s loses 0.02 + 0.05 × 2 = 0.12 s at each end; the 1.76 s left are then cut to
    // the central second.
    const int64_t trim = FramesOfSeconds(kTrimSeconds + kTrimShare * seconds, sampleRate_);
    Span middle{whole.Start + trim, whole.End - trim};
    const int64_t longest = FramesOfSeconds(kLongestMiddleSeconds, sampleRate_);
    if (middle.Length() > longest) {
        const int64_t centre = (middle.Start + middle.End) / 2;
        middle = {centre - longest / 2, centre - longest / 2 + longest};
    }
    note.Middle = middle;
    return note;
}

void NoteFitter::Look(const NoteFit& note)
{
    const int64_t length = std::min<int64_t>(note.Middle.Length(), spectrum_.Size() / 2);
    const int64_t start = (note.Middle.Start + note.Middle.End - length) / 2;
    spectrum_.Take(samples_ + start, static_cast<int>(length));
}

void NoteFitter::Identify(NoteFit& note, double ratio) const
{
    const KeyMatch match = BestKey(spectrum_, run_, ratio, kIdentifyWidthCents);
    note.Key = match.Key;
    note.Score = match.Score;
    note.AsWell = match.AsWell;
}

std::vector<Spectrum::Peak> NoteFitter::PartialPeaks(const NoteFit& note, double ratio) const
{
    const std::vector<DesignedTg>& tgs = run_.Keys[static_cast<size_t>(note.Key)];
    std::vector<Spectrum::Peak> peaks;
    for (const DesignedTg& tg : tgs) {
        double cents = kWidestSearchCents;
        // Half the distance to the nearest other partial bounds the search, so two partials cannot
        // claim the same peak: 100 cents apart gives 50 each way, an octave keeps the full 90.
        for (const DesignedTg& other : tgs)
            if (other.Tg != tg.Tg)
                cents = std::min(cents, std::abs(Cents(other.Frequency / tg.Frequency)) / 2);
        const double frequency = tg.Frequency * ratio;
        const double width = std::pow(2.0, cents / 1200);
        peaks.push_back(spectrum_.PeakBetween(frequency / width, frequency * width));
    }
    return peaks;
}

void NoteFitter::AddPitchDeviations(const NoteFit& note, double ratio, WeightedSums& sums) const
{
    const std::vector<DesignedTg>& tgs = run_.Keys[static_cast<size_t>(note.Key)];
    const std::vector<Spectrum::Peak> peaks = PartialPeaks(note, ratio);
    const double strongest = StrongestAmplitude(peaks);
    for (size_t i = 0; i < tgs.size(); ++i) {
        const double cents = Cents(peaks[i].Frequency / (tgs[i].Frequency * ratio));
        if (peaks[i].Amplitude < kPitchPeakShare * strongest || std::abs(cents) > kOffPitchCents)
            continue;
        // The same error in Hz is fewer cents at a higher frequency, and a stronger peak stands
        // out better, so both raise the weight; twice the amplitude counts four times.
        const double precision = peaks[i].Amplitude * peaks[i].Frequency;
        sums.Add(cents, precision * precision);
    }
}

void NoteFitter::PlacePartials(NoteFit& note, double ratio) const
{
    const std::vector<DesignedTg>& tgs = run_.Keys[static_cast<size_t>(note.Key)];
    const std::vector<Spectrum::Peak> peaks = PartialPeaks(note, ratio);
    const double strongest = StrongestAmplitude(peaks);
    note.Frequencies.assign(tgs.size(), 0);
    note.OffCents.assign(tgs.size(), 0);
    for (size_t i = 0; i < tgs.size(); ++i) {
        // A partial too weak to show its pitch keeps this nominal place, so noise cannot pull it
        // away.
        note.Frequencies[i] = tgs[i].Frequency * ratio;
        if (peaks[i].Amplitude < kOffPeakShare * strongest)
            continue;
        const double cents = Cents(peaks[i].Frequency / note.Frequencies[i]);
        // With 440 Hz expected, a peak at 446 Hz is about 23 cents off and is fitted there; one at
        // 444 Hz, about 16 cents off, stays at 440.
        if (std::abs(cents) > kOffPitchCents) {
            note.OffCents[i] = cents;
            note.Frequencies[i] = peaks[i].Frequency;
        }
    }
}

void NoteFitter::RefinePitch(NoteFit& note, WeightedSums& sums) const
{
    const int64_t half = note.Middle.Length() / 2;
    const auto first = FitSines(samples_ + note.Middle.Start, static_cast<int>(half), note.Frequencies, sampleRate_);
    const auto second =
        FitSines(samples_ + note.Middle.Start + half, static_cast<int>(half), note.Frequencies, sampleRate_);
    // If either half cannot be fitted, neither the sums nor the frequencies change.
    if (!first || !second)
        return;
    double strongest = 0;
    for (const std::complex<double>& c : *first)
        strongest = std::max(strongest, std::abs(c));
    const auto apart = static_cast<double>(half);
    for (size_t i = 0; i < note.Frequencies.size(); ++i) {
        const double size = std::sqrt(std::abs((*first)[i]) * std::abs((*second)[i]));
        // Written as a negation so that silence, where both sides are 0, and NaN are skipped too.
        if (!(size > kSpeedPartialShare * strongest))
            continue;
        const double omega = 2 * std::numbers::pi * note.Frequencies[i] / sampleRate_;
        // Takes away the turn expected at the fitted frequency, leaving only the excess. That is
        // known only within half a cycle: with halves of 0.5 s, an error of 0.2 Hz leaves a tenth
        // of a cycle, but one beyond 1 Hz wraps round and misleads.
        const std::complex<double> turn = (*second)[i] * std::conj((*first)[i]) * std::polar(1.0, -omega * apart);
        const double offset = std::arg(turn) / apart / omega;
        // A partial off its pitch says nothing about the common speed, so it corrects only itself.
        if (note.OffCents[i] != 0) {
            note.Frequencies[i] *= 1 + offset;
            continue;
        }
        const double precision = size * omega * apart;
        // These offsets are relative, not cents, so they need sums separate from those of
        // AddPitchDeviations.
        sums.Add(offset, precision * precision);
    }
}

void NoteFitter::Fit(NoteFit& note) const
{
    const auto fitted = FitSines(samples_ + note.Middle.Start, static_cast<int>(note.Middle.Length()),
                                 note.Frequencies, sampleRate_);
    note.Fitted = fitted.has_value();
    // Sized before the check, so a failed fit still leaves one amplitude, 0, per frequency.
    note.Amplitudes.assign(note.Frequencies.size(), 0);
    if (fitted)
        for (size_t i = 0; i < fitted->size(); ++i)
            note.Amplitudes[i] = std::abs((*fitted)[i]);
}

}  // namespace zr7
